// The window core against the in-memory window: every behaviour of the main window, once for both
// toolkits. The test's thread is the UI thread; queued calls run when the test lets them.
#include "ui/window_core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "system/settings.h"
#include "testing/program_directory_override.h"
#include "testing/queued_calls.h"
#include "testing/temp_dir.h"
#include "testing/test_window.h"
#include "textcore/codepage.h"
#include "ui/memory_window.h"

namespace qoravel {
namespace {

using testing::QueuedCalls;

class WindowCoreTest : public ::testing::Test {
 protected:
  // Points the program directory at the temporary folder before the core exists, so the save
  // folder that Open loads is that folder. The override is cleared in the destructor, after the
  // core is gone.
  WindowCoreTest() {
    OverrideProgramDirectory(Utf8ToGbk(dir_.path().string()));
    auto queue = std::make_unique<QueuedCalls>();
    // A raw pointer to the queue is kept before ownership moves into the core, so each test can
    // still decide when queued calls run. It stays valid as long as core_ lives.
    queue_ = queue.get();
    core_ = std::make_unique<WindowCore>(window_, std::move(queue));
    // Records whether the search ran off the UI thread and spins while holdSearch_ is set. A test
    // can then keep one search running and check that a second click does nothing.
    handlers_.searchClicked = [this](WindowOps& ops) {
      searchedOnUiThread_ = std::this_thread::get_id() == uiThread_;
      EXPECT_EQ(&ops, core_.get());
      ++searches_;
      while (holdSearch_) std::this_thread::yield();
    };
    // Records each column the quality handler receives. For example, menu items 1 to 4 arrive as
    // columns 3 to 6 in the quality test.
    handlers_.qualityChosen = [this](WindowOps&, int column) { chosenColumns_.push_back(column); };
    handlers_.stopDownloads = [this] { ++stops_; };
    // Binds the handlers as set so far. The first-paint test binds again after it adds
    // windowShown.
    core_->Bind(state_, handlers_);
  }
  // Releases a held search and serves queued calls until the core no longer reports a search. Only
  // then is the core destroyed, since its destructor waits for a running search.
  ~WindowCoreTest() override {
    holdSearch_ = false;
    queue_->RunUntil([this] { return !core_->IsSearching(); });
    core_.reset();
    OverrideProgramDirectory(std::nullopt);
  }

  // Three rows: the second lacks SQ and LQ.
  void FillRows() {
    // Writes straight into the test window rather than through the core, so the rows exist at once
    // without any queued call. Each cell reads "r<row>c<column>"; for example, row 2, column 1 is
    // "r2c1", which the worker test reads back.
    for (int row = 0; row < 3; ++row) {
      ASSERT_EQ(window_.InsertRow(), row);
      for (int column = 0; column < kColumnCount; ++column)
        window_.SetCellText(row, column, "r" + std::to_string(row) + "c" + std::to_string(column));
    }
    // Emptying columns 4 and 6 of row 1 removes the qualities of menu items 2 and 4 for that row.
    // The menu tests therefore expect {true, false, true, false, true, true} for it.
    window_.SetCellText(1, 4, "");
    window_.SetCellText(1, 6, "");
  }

  // Declared first, so the temporary folder is created before the window and the core and removed
  // after them.
  testing::TempDir dir_;
  testing::TestWindow window_;
  QueuedCalls* queue_ = nullptr;
  std::unique_ptr<WindowCore> core_;
  AppState state_;
  WindowHandlers handlers_;
  // Captured while the fixture is built on the test's thread, which plays the UI thread.
  std::thread::id uiThread_ = std::this_thread::get_id();
  std::atomic<bool> holdSearch_ = false;
  std::atomic<int> searches_ = 0;
  std::atomic<bool> searchedOnUiThread_ = true;
  std::vector<int> chosenColumns_;
  int stops_ = 0;
};

// Open stores the overridden program directory, in GBK, as the save folder. It shows the folder in
// 编辑框_保存 and leaves the focus in 编辑框_搜索.
TEST_F(WindowCoreTest, OpeningLoadsTheSaveFolderAndFocusesTheKeywordBox) {
  core_->Open();
  EXPECT_EQ(state_.saveFolder, Utf8ToGbk(dir_.path().string()));
  EXPECT_EQ(window_.GetControlText(Control::编辑框_保存), state_.saveFolder);
  EXPECT_EQ(window_.FocusedControl(), Control::编辑框_搜索);
}

// The first part starts from 搜索 with focus and holds the search. The second click is ignored, so
// only one search is counted, and the focus moves to the list. The second part starts in the
// keyword box, where the focus stays.
TEST_F(WindowCoreTest, SearchRunsOffTheUiThreadOneAtATimeAndTheFocusLeavesTheButton) {
  window_.FocusControl(Control::按钮_搜索);
  holdSearch_ = true;
  core_->SearchClicked();
  EXPECT_TRUE(core_->IsSearching());
  EXPECT_TRUE(window_.Searching()) << "搜索 disabled";
  EXPECT_EQ(window_.FocusedControl(), Control::超级列表框1) << "a disabled button keeps no focus";
  core_->SearchClicked();  // ignored while the first runs
  holdSearch_ = false;
  // IsSearching turns false only once queued calls run, so the test serves the queue until then.
  ASSERT_TRUE(queue_->RunUntil([this] { return !core_->IsSearching(); }));
  EXPECT_FALSE(window_.Searching());
  EXPECT_EQ(searches_, 1);
  EXPECT_FALSE(searchedOnUiThread_);

  window_.FocusControl(Control::编辑框_搜索);
  core_->SearchClicked();
  ASSERT_TRUE(queue_->RunUntil([this] { return !core_->IsSearching(); }));
  EXPECT_EQ(searches_, 2);
  EXPECT_EQ(window_.FocusedControl(), Control::编辑框_搜索) << "Enter in the box keeps it there";
}

// Shows three menus. Row 1 selected gives the pointer position and items 2 and 4 off. No selection
// leaves only item 5, the folder. The Menu key on row 0 gives a spot under the row with all six
// items on. Nothing is chosen, so no quality reaches its handler.
TEST_F(WindowCoreTest, MenuOpensAtThePointerOrTheRowWithTheQualitiesTheRowHas) {
  FillRows();
  window_.SetCursorPosition({300, 120});
  window_.SelectRow(1);
  core_->ListRightClicked();
  window_.SelectRow(-1);
  core_->ListRightClicked();
  window_.SelectRow(0);
  core_->ListMenuKeyPressed();
  const std::vector<ShownMenu> menus = window_.MenusShown();
  ASSERT_EQ(menus.size(), 3u);
  EXPECT_EQ(std::pair(menus[0].x, menus[0].y), std::pair(300, 120));
  EXPECT_EQ(menus[0].enabled, (MenuItemsEnabled{true, false, true, false, true, true}));
  EXPECT_EQ(menus[1].enabled, (MenuItemsEnabled{false, false, false, false, true, false}));
  const CursorPoint underRow = window_.MenuPointForSelectedRow();
  EXPECT_EQ(std::pair(menus[2].x, menus[2].y), std::pair(underRow.x, underRow.y));
  EXPECT_EQ(menus[2].enabled, (MenuItemsEnabled{true, true, true, true, true, true}));
  EXPECT_TRUE(chosenColumns_.empty());
}

// The enabled items are the union over the selected rows. Row 2 has columns 3 to 6 emptied. With
// rows 1 and 2 selected, the menu matches row 1 alone. With row 2 alone, only item 5 is on, as
// with no selection.
TEST_F(WindowCoreTest, ManySelectedRowsEnableWhatAnyOfThemHas) {
  FillRows();
  for (int column = 3; column < kColumnCount; ++column) window_.SetCellText(2, column, "");
  window_.SelectRows({1, 2});  // row 1 has Flac and HQ, row 2 nothing
  core_->ListRightClicked();
  window_.SelectRows({2});
  core_->ListRightClicked();
  const std::vector<ShownMenu> menus = window_.MenusShown();
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[0].enabled, (MenuItemsEnabled{true, false, true, false, true, true}));
  EXPECT_EQ(menus[1].enabled, (MenuItemsEnabled{false, false, false, false, true, false}));
  EXPECT_EQ(core_->SelectedRows(), (std::vector<int>{2}));
}

// The chosen item is not handled inside ListRightClicked. It waits in the queue, so before
// RunQueued the handler has seen only the earlier positions. Position p arrives as column p + 2.
TEST_F(WindowCoreTest, ChosenQualityReachesItsHandlerAfterTheMenuHasClosed) {
  FillRows();
  window_.SelectRow(0);
  for (int position = 1; position <= 4; ++position) {
    window_.ChooseFromMenu(position);
    core_->ListRightClicked();
    EXPECT_EQ(chosenColumns_.size(), position - 1u) << "not inside the menu's event";
    queue_->RunQueued();
  }
  EXPECT_EQ(chosenColumns_, (std::vector<int>{3, 4, 5, 6}));
  // The best-quality item reaches the handler as kBestQualityChoice, whether the menu was opened
  // by mouse or by key.
  window_.ChooseFromMenu(kBestQualityItem);
  core_->ListMenuKeyPressed();
  queue_->RunQueued();
  EXPECT_EQ(chosenColumns_.back(), kBestQualityChoice);
}

// Both paths ask for a folder with the same prompt. The menu path needs RunQueued, while
// activating the box acts at once. An empty choice stands for a cancel and keeps the folder
// already chosen.
TEST_F(WindowCoreTest, SaveFolderChangesFromTheMenuOrTheBoxAndACancelKeepsIt) {
  core_->Open();
  const Text chosen = Utf8ToGbk((dir_.path() / u8"音乐").string());
  std::filesystem::create_directory(dir_.path() / u8"音乐");
  window_.ChooseFolder(chosen);
  window_.ChooseFromMenu(kChangeFolderItem);
  core_->ListRightClicked();
  queue_->RunQueued();
  EXPECT_EQ(state_.saveFolder, chosen);
  EXPECT_EQ(window_.GetControlText(Control::编辑框_保存), chosen);

  window_.ChooseFolder("");
  core_->SaveFolderActivated();
  EXPECT_EQ(state_.saveFolder, chosen);
  EXPECT_EQ(window_.FolderPrompts(),
            (std::vector<Text>{"请选择要保存的文件夹"_gbk, "请选择要保存的文件夹"_gbk}));
}

// Below 1024 bytes, the text is whole bytes. KiB and MiB get one decimal and GiB gets two. A total
// of -1 or 0 shows the received amount alone. Otherwise both amounts and a truncated percent are
// shown: 999 of 1000 gives 99%, not 100%.
TEST(ProgressTextTest, BinaryUnitsAsTheCommandLineWritesThem) {
  struct Case {
    std::int64_t received;
    std::int64_t total;
    const char* text;
  };
  const Case cases[] = {
      {0, -1, "0 B"},
      {1023, -1, "1023 B"},
      {1536, -1, "1.5 KiB"},
      {3 * 1024 * 1024 + 512 * 1024, -1, "3.5 MiB"},
      {1024 * 1024, 4 * 1024 * 1024, "1.0 MiB / 4.0 MiB  25%"},
      {999, 1000, "999 B / 1000 B  99%"},
      {5, 5, "5 B / 5 B  100%"},
      {0, 0, "0 B"},
      {3LL << 30, 6LL << 30, "3.00 GiB / 6.00 GiB  50%"},
  };
  for (const Case& test : cases) EXPECT_EQ(ProgressText(test.received, test.total), test.text);
}

// Statuses are matched by their first field. The first status names the song, and later ones with
// an empty name keep it. With three downloads the bar lists the first two and a count of 3. Where
// the total is unknown the percent is -1, and 1024 of 4096 gives 25. While downloads run, the
// service text is hidden and 透明标签3 shows.
TEST_F(WindowCoreTest, StatusBarShowsTheFirstTwoDownloadsAndTheCountAndTheNoticeFollows) {
  core_->ShowDownloadStatus({7, "林沐川 - 晴天"_gbk, 0, -1, false});
  core_->ShowDownloadStatus({8, "苏晚晴 - 纸飞机"_gbk, 0, 4096, false});
  core_->ShowDownloadStatus({9, "c - d"_gbk, 0, -1, false});
  core_->ShowDownloadStatus({7, "", 1536, -1, false});
  core_->ShowDownloadStatus({8, "", 1024, 4096, false});
  DownloadBarView view = window_.DownloadBar();
  ASSERT_EQ(view.shown.size(), 2u);
  EXPECT_EQ(view.shown[0].songName, "林沐川 - 晴天"_gbk) << "the first status names the song";
  EXPECT_EQ(view.shown[0].progress, "1.5 KiB");
  EXPECT_EQ(view.shown[0].percent, -1);
  EXPECT_EQ(view.shown[1].progress, "1.0 KiB / 4.0 KiB  25%");
  EXPECT_EQ(view.shown[1].percent, 25);
  EXPECT_EQ(view.count, "正在下载：3"_gbk);
  EXPECT_FALSE(view.serviceShown);
  EXPECT_TRUE(window_.IsVisible(Control::透明标签3));

  // A true last field ends each download. The bar empties, the count drops to 0, the service text
  // returns and the notice hides.
  for (int id : {7, 8, 9}) core_->ShowDownloadStatus({id, "", 5, 5, true});
  view = window_.DownloadBar();
  EXPECT_TRUE(view.shown.empty());
  EXPECT_EQ(view.count, "正在下载：0"_gbk);
  EXPECT_TRUE(view.serviceShown);
  EXPECT_FALSE(window_.IsVisible(Control::透明标签3));
}

// The worker's calls are served by the UI thread through RunUntil. Two shows and one hide leave
// one request, so the notice stays and the bar's count agrees. Hides beyond the shows are dropped,
// so the later show makes it visible again.
TEST_F(WindowCoreTest, NoticeStaysWhileItsShowsOutnumberItsHides) {
  std::atomic<bool> done = false;
  std::thread worker([&] {
    core_->SetControlVisible(Control::透明标签3, true);
    core_->SetControlVisible(Control::透明标签3, true);
    core_->SetControlVisible(Control::透明标签3, false);
    done = true;
  });
  ASSERT_TRUE(queue_->RunUntil([&] { return done.load(); }));  // the UI thread serves the worker
  worker.join();
  EXPECT_TRUE(window_.IsVisible(Control::透明标签3)) << "the first to end leaves it to the second";
  EXPECT_EQ(window_.DownloadBar().count, "正在下载：1"_gbk) << "the notice and the count agree";
  core_->SetControlVisible(Control::透明标签3, false);
  EXPECT_FALSE(window_.IsVisible(Control::透明标签3));
  EXPECT_EQ(window_.DownloadBar().count, "正在下载：0"_gbk);
  core_->SetControlVisible(Control::透明标签3, false);
  core_->SetControlVisible(Control::透明标签3, true);
  EXPECT_TRUE(window_.IsVisible(Control::透明标签3)) << "an extra hide does not swallow a show";
}

// The song and the saved path or reason are joined with a newline. An empty part is left out: with
// no path or reason only the song remains, and with no song only the reason line.
TEST(OutcomeDetailsTest, SongThenWhereItWentOrWhyItFailed) {
  EXPECT_EQ(OutcomeDetails({"林沐川 - 晴天"_gbk, "/home/音乐/林沐川 - 晴天.mp3"_gbk, ""}),
            "林沐川 - 晴天\n已保存：/home/音乐/林沐川 - 晴天.mp3"_gbk);
  EXPECT_EQ(OutcomeDetails({"苏晚晴 - 纸飞机"_gbk, "", "HTTP 404"}),
            "苏晚晴 - 纸飞机\n原因：HTTP 404"_gbk);
  EXPECT_EQ(OutcomeDetails({"a - b", "", ""}), "a - b");
  EXPECT_EQ(OutcomeDetails({"", "", "超时"_gbk}), "原因：超时"_gbk);
}

// A box from the UI thread is modal and carries no details. A worker's outcome box is modeless,
// and its details come from OutcomeDetails.
TEST_F(WindowCoreTest, BoxesFromTheUiThreadAreModalAndAWorkersWaitsForItsOwn) {
  core_->ShowMessage("暂无此音质资源"_gbk, kIconInformation);
  std::atomic<bool> returned = false;
  std::thread worker([&] {
    core_->ShowDownloadOutcome("下载失败"_gbk, kIconInformation, {"a - b", "", "HTTP 404"});
    returned = true;
  });
  ASSERT_TRUE(queue_->RunUntil([&] { return returned.load(); }));
  worker.join();
  const std::vector<ShownMessage> boxes = window_.Messages();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "暂无此音质资源"_gbk);
  EXPECT_TRUE(boxes[0].modal);
  EXPECT_EQ(boxes[0].details, "");
  EXPECT_EQ(boxes[1].text, "下载失败"_gbk);
  EXPECT_FALSE(boxes[1].modal) << "the main window stays usable";
  EXPECT_EQ(boxes[1].details, "a - b\n原因：HTTP 404"_gbk);
}

// The worker's first call waits until RunNextCall serves it, which the short sleep checks. Its
// second call is never served: Closed releases it with an empty text and stops the downloads once.
// Later calls, even from the UI thread, return empty.
TEST_F(WindowCoreTest, WorkerCallsWaitForTheUiThreadAndClosingReleasesThem) {
  FillRows();
  std::atomic<int> stage = 0;
  Text cell;
  Text second = "not released";
  std::thread worker([&] {
    cell = core_->GetCellText(2, 1);
    stage = 1;
    second = core_->GetCellText(2, 1);  // released by Close with the empty result
    stage = 2;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(stage, 0) << "nothing reaches the window until the UI thread serves it";
  ASSERT_TRUE(queue_->RunNextCall());
  while (stage == 0) std::this_thread::yield();
  EXPECT_EQ(cell, "r2c1");
  core_->Closed();
  worker.join();
  EXPECT_EQ(stage, 2);
  EXPECT_EQ(second, "");
  EXPECT_EQ(stops_, 1);
  EXPECT_EQ(core_->GetControlText(Control::编辑框_搜索), "") << "after Close: the empty result";
}

// InsertRow returns the next index at once from the kept row count, and the worker's GetCellText
// sees every kept change. RunQueued hands over the last cell change, which nothing waited for.
// Batching keeps the number of appended batches below the number of rows.
TEST_F(WindowCoreTest, RowsFromASearchReachTheListInBatchesAndInOrder) {
  constexpr int kRows = 500;
  std::atomic<bool> filled = false;
  std::vector<int> indexes;
  std::thread search([&] {
    core_->ClearRows();
    for (int row = 0; row < kRows; ++row) {
      indexes.push_back(core_->InsertRow());
      for (int column = 0; column < kColumnCount; ++column)
        core_->SetCellText(row, column, std::to_string(row) + "/" + std::to_string(column));
    }
    // A later call of the same thread finds every row and cell set.
    EXPECT_EQ(core_->GetCellText(kRows - 1, 6), std::to_string(kRows - 1) + "/6");
    core_->SetCellText(3, 1, "changed");
    filled = true;
  });
  ASSERT_TRUE(queue_->RunUntil([&] { return filled.load(); }));
  search.join();
  queue_->RunQueued();
  ASSERT_EQ(window_.RowCount(), kRows);
  for (int row = 0; row < kRows; ++row) {
    EXPECT_EQ(indexes[row], row);
    EXPECT_EQ(window_.GetCellText(row, 0), std::to_string(row) + "/0");
  }
  EXPECT_EQ(window_.GetCellText(3, 1), "changed");
  EXPECT_LT(window_.AppendedBatches(), kRows) << "not a round trip per row";
  // A second search starts from an empty list.
  std::thread again([&] {
    core_->ClearRows();
    EXPECT_EQ(core_->InsertRow(), 0);
  });
  again.join();
  EXPECT_EQ(core_->SelectedRow(), -1);  // from the UI thread: the kept changes go in first
  EXPECT_EQ(window_.RowCount(), 1);
}

// HoldBoxes keeps the workers blocked in their boxes, so the second box cascades below the first.
// A running download makes the close question appear. The third worker's call is served while the
// question is open, but its box opens only after the answer, at cascade 2. DismissBoxes then
// releases all three workers.
TEST_F(WindowCoreTest, WorkersBoxesCascadeAndWaitWhileTheCloseQuestionIsOpen) {
  window_.HoldBoxes();
  std::atomic<int> returned = 0;
  auto outcome = [&](const char* text) {
    return std::thread([&, text] {
      core_->ShowMessage(Utf8ToGbk(text), kIconInformation);
      ++returned;
    });
  };
  std::thread first = outcome("下载成功");
  ASSERT_TRUE(queue_->RunUntil([&] { return window_.Messages().size() == 1; }));
  std::thread second = outcome("下载失败");
  ASSERT_TRUE(queue_->RunUntil([&] { return window_.Messages().size() == 2; }));
  EXPECT_EQ(window_.Messages()[0].cascade, 0);
  EXPECT_EQ(window_.Messages()[1].cascade, 1) << "below the first, not on it";

  // A download ends while the close question is open: its box waits for the answer.
  core_->ShowDownloadStatus({1, "a - b", 0, -1, false});
  std::thread third;
  window_.WhileAsking([&] {
    third = outcome("下载成功");
    EXPECT_TRUE(queue_->RunNextCall());  // serves the worker's call, without the box
    EXPECT_EQ(window_.Messages().size(), 2u) << "nothing covers the question";
  });
  window_.AnswerQuestions(false);
  EXPECT_FALSE(core_->MayClose());
  ASSERT_EQ(window_.Messages().size(), 3u) << "shown once the question is answered";
  EXPECT_EQ(window_.Messages()[2].cascade, 2);
  window_.DismissBoxes();
  for (std::thread* worker : {&first, &second, &third}) worker->join();
  EXPECT_EQ(returned, 3);
}

// With no download running, the window closes without asking. With one running, the question is
// asked on each attempt: "no" keeps the window open and "yes" lets it close.
TEST_F(WindowCoreTest, ClosingAsksFirstOnlyWhileDownloadsRun) {
  EXPECT_TRUE(core_->MayClose());
  EXPECT_TRUE(window_.Questions().empty());
  core_->ShowDownloadStatus({1, "a - b", 0, -1, false});
  window_.AnswerQuestions(false);
  EXPECT_FALSE(core_->MayClose());
  window_.AnswerQuestions(true);
  EXPECT_TRUE(core_->MayClose());
  EXPECT_EQ(window_.Questions(), (std::vector<Text>{"下载尚未完成，确定退出吗？"_gbk,
                                                    "下载尚未完成，确定退出吗？"_gbk}));
}

// windowShown returning true keeps the window open with exit status 0. Returning false closes it
// and sets status 1. ShowServiceInfo shows the service after the prefix 服务：, without the settings
// path.
TEST_F(WindowCoreTest, WindowShownRunsOnTheFirstPaintAndAStartThatCannotGoOnEndsWithOne) {
  int shown = 0;
  bool canGoOn = true;
  handlers_.windowShown = [&](WindowOps& ops) {
    EXPECT_EQ(&ops, core_.get());
    ++shown;
    return canGoOn;
  };
  core_->Bind(state_, handlers_);
  core_->FirstPainted();
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(window_.Closed());
  EXPECT_EQ(core_->ExitStatus(), 0);
  canGoOn = false;
  core_->FirstPainted();
  EXPECT_TRUE(window_.Closed());
  EXPECT_EQ(core_->ExitStatus(), 1);
  core_->ShowServiceInfo("127.0.0.1:8080（QORAVEL_HOST）"_gbk, "/x/qrvl.ini");
  EXPECT_EQ(window_.ServiceShown(), "服务：127.0.0.1:8080（QORAVEL_HOST）"_gbk);
}

}  // namespace
}  // namespace qoravel
