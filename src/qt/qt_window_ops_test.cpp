/*
 * Tests QtWindowOps against the fixture's shown main window, with worker threads calling the core
 * while the test thread, which is the UI thread, waits in WaitFor so their queued calls get
 * served. A message from a worker opens a non-modal box owned by the main window and blocks only
 * that worker until the box is dismissed. A message from the UI thread opens an application-modal
 * box instead. Other cases cover cell and control calls from a worker, download lines and what
 * Close does to waiting and later calls.
 */
#include "qt/qt_window_ops.h"

#include <QAbstractButton>
#include <QTreeWidget>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "qt/download_list_window.h"
#include "qt/qt_text.h"
#include "qt/song_list_view.h"
#include "testing/qt_test_support.h"

namespace qoravel {
namespace {

using testing::ClickThroughWindow;
using testing::MessageBoxes;
using testing::WaitFor;
using testing::WhenFound;

class QtWindowOpsTest : public testing::WindowFixture {
 protected:
  void ClickSearch() {
    QWidget* button = window_->ControlWidget(Control::按钮_搜索);
    ClickThroughWindow(button, button->rect().center(), Qt::LeftButton);
  }

  // Clicking OK is what releases a worker blocked in ShowMessage.
  static void Dismiss(QMessageBox* box) { box->button(QMessageBox::Ok)->click(); }
};

TEST_F(QtWindowOpsTest, WorkerMessageLeavesTheMainWindowUsableUntilDismissed) {
  Show();
  // Atomic because the worker writes it while the test thread reads it.
  std::atomic<bool> returned = false;
  std::thread worker([&] {
    ops_->ShowMessage("下载成功"_gbk, kIconInformation);
    returned = true;
  });
  // The box only appears once the UI thread serves the worker's queued call, which happens while
  // WaitFor runs.
  ASSERT_TRUE(WaitFor([] { return MessageBoxes().size() == 1; }));
  QMessageBox* box = MessageBoxes()[0];
  EXPECT_EQ(box->windowTitle(), QString::fromUtf8("信息："));
  EXPECT_EQ(box->text(), QString::fromUtf8("下载成功"));
  EXPECT_EQ(box->icon(), QMessageBox::Information);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
  EXPECT_EQ(box->parentWidget(), window_.get()) << "it stays above the main window";
  // No modal widget is active, so the main window keeps taking input while the box is open.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  ClickSearch();
  EXPECT_TRUE(WaitFor([&] { return searches_ == 1; })) << "the main window still takes input";
  // A call made on the UI thread is served at once even though a worker is still blocked.
  ops_->SetCellText(ops_->InsertRow(), 0, "still served");
  EXPECT_FALSE(returned) << "the worker waits for the box";

  Dismiss(box);
  ASSERT_TRUE(WaitFor([&] { return returned.load(); }));
  worker.join();
}

// Two workers each block on their own box, so dismissing one must release only that one.
TEST_F(QtWindowOpsTest, SeveralWorkersWaitEachForItsOwnBox) {
  Show();
  std::atomic<int> returned[2] = {0, 0};
  std::thread failed([&] {
    ops_->ShowMessage("下载失败"_gbk, kIconError);
    returned[0] = 1;
  });
  std::thread succeeded([&] {
    ops_->ShowMessage("下载成功"_gbk, kIconInformation);
    returned[1] = 1;
  });
  ASSERT_TRUE(WaitFor([] { return MessageBoxes().size() == 2; }));
  QMessageBox* errorBox = nullptr;
  // The two threads race, so the boxes can come in either order; the error box is found by its
  // icon.
  for (QMessageBox* box : MessageBoxes()) {
    if (box->icon() == QMessageBox::Critical) errorBox = box;
  }
  ASSERT_NE(errorBox, nullptr);
  EXPECT_EQ(errorBox->text(), QString::fromUtf8("下载失败"));
  // Each belongs to the main window, the second below the first rather than on it.
  const std::vector<QMessageBox*> boxes = MessageBoxes();
  for (QMessageBox* box : boxes) EXPECT_EQ(box->parentWidget(), window_.get());
  // Each box is offset from the other by one cascade step on both axes, so the test takes the
  // absolute difference and either box can come first.
  const QPoint apart = boxes[0]->pos() - boxes[1]->pos();
  EXPECT_EQ(std::abs(apart.x()), kBoxCascadeStep);
  EXPECT_EQ(std::abs(apart.y()), kBoxCascadeStep);

  Dismiss(errorBox);
  ASSERT_TRUE(WaitFor([&] { return returned[0] == 1; }));
  // The other worker is still waiting for its own box.
  EXPECT_EQ(returned[1], 0);
  ASSERT_EQ(MessageBoxes().size(), 1u);
  Dismiss(MessageBoxes()[0]);
  ASSERT_TRUE(WaitFor([&] { return returned[1] == 1; }));
  failed.join();
  succeeded.join();
}

TEST_F(QtWindowOpsTest, MessageFromTheUiThreadBlocksTheMainWindow) {
  Show();
  bool modal = false;
  // Starts at 99 so that the check fails if the callback never runs.
  size_t searchesWhileOpen = 99;
  // ShowMessage on the UI thread waits in the box's own loop, so the box has to be inspected and
  // dismissed from here, or the call would never return.
  WhenFound([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
            [&](QWidget* widget) {
              auto* box = qobject_cast<QMessageBox*>(widget);
              modal = box->windowModality() == Qt::ApplicationModal &&
                      box->windowTitle() == QString::fromUtf8("信息：") &&
                      box->icon() == QMessageBox::Critical &&
                      box->parentWidget() == window_.get();  // it stays above the main window
              ClickSearch();
              QCoreApplication::processEvents();
              // A search that only started while the box was open also counts, through
              // IsSearching.
              searchesWhileOpen = searches_ + window_->IsSearching();
              Dismiss(box);
            });
  ops_->ShowMessage("正则创建失败"_gbk, kIconError);
  EXPECT_TRUE(modal);
  EXPECT_EQ(searchesWhileOpen, 0u);
}

TEST_F(QtWindowOpsTest, WorkerCallsAreServedByTheUiThread) {
  Show();
  for (int row = 0; row < 3; ++row) {
    ops_->InsertRow();
    for (int column = 0; column < 7; ++column)
      ops_->SetCellText(row, column, "歌"_gbk + std::to_string(row * 10 + column));
  }
  // A real click selects row 1, so that SelectedRow reads the view's own selection.
  ClickThroughWindow(window_->List()->viewport(),
                     window_->List()->visualRect(window_->List()->model()->index(1, 0)).center(),
                     Qt::LeftButton);

  std::atomic<bool> done = false;
  std::vector<Text> cells;
  // -2 is neither a row nor the -1 of no selection, so a value that was never set shows up in the
  // check.
  int selected = -2;
  std::thread worker([&] {
    ops_->SetControlVisible(Control::透明标签3, true);
    selected = ops_->SelectedRow();
    for (int column = 0; column < 7; ++column) cells.push_back(ops_->GetCellText(selected, column));
    // A row of -1 yields empty text, which cells[7] checks.
    cells.push_back(ops_->GetCellText(-1, 0));
    cells.push_back(ops_->GetControlText(Control::编辑框_搜索));
    done = true;
  });
  ASSERT_TRUE(WaitFor([&] { return done.load(); }));
  worker.join();

  EXPECT_EQ(selected, 1);
  ASSERT_EQ(cells.size(), 9u);
  for (int column = 0; column < 7; ++column)
    EXPECT_EQ(cells[column], "歌"_gbk + std::to_string(10 + column));
  EXPECT_EQ(cells[7], "");
  // The search box already holds this text when the window is shown.
  EXPECT_EQ(cells[8], "林沐川"_gbk);
  EXPECT_TRUE(window_->ControlWidget(Control::透明标签3)->isVisible());
}

// Hundreds of lines from a download's thread, then fewer with a changed cell: the window shows
// each as the last call left it.
TEST_F(QtWindowOpsTest, DownloadLinesFromAWorkerAppearWithTheirCells) {
  Show();
  auto linesOf = [](int count, const Text& state) {
    std::vector<DownloadListLine> lines(count);
    for (int index = 0; index < count; ++index) {
      lines[index].id = index + 1;
      for (int column = 0; column < kDownloadListColumnCount; ++column)
        lines[index].cells[column] = "歌"_gbk + std::to_string(index * 10 + column);
      lines[index].cells[kDownloadListColumnCount - 1] = state;
    }
    return lines;
  };
  QTreeWidget* shown = window_->ListWindow()->Lines();
  struct Case {
    int count;
    Text state;
    bool open;
  };
  // The second, shorter batch with open set to false checks that earlier lines are replaced rather
  // than appended and that the list window stays visible.
  const Case cases[] = {{300, "下载中"_gbk, true}, {120, "已完成"_gbk, false}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.count);
    const std::vector<DownloadListLine> lines = linesOf(test.count, test.state);
    std::thread worker([&] { ops_->ShowDownloadLines(lines, test.open); });
    // The join happens before any event is processed, which shows that ShowDownloadLines only
    // queues its work and does not wait for the UI thread.
    worker.join();
    ASSERT_TRUE(WaitFor([&] { return shown->topLevelItemCount() == test.count; }));
    for (int line = 0; line < test.count; ++line) {
      for (int column = 0; column < kDownloadListColumnCount; ++column)
        ASSERT_EQ(FromQString(shown->topLevelItem(line)->text(column)), lines[line].cells[column])
            << line << " " << column;
    }
    EXPECT_TRUE(window_->ListWindow()->isVisible());
  }
}

TEST_F(QtWindowOpsTest, ClosingReleasesWaitingWorkersAndLaterCallsReturnEmpty) {
  Show();
  ops_->InsertRow();
  ops_->SetCellText(0, 0, "x");
  std::atomic<bool> released = false;
  std::thread waiting([&] {
    ops_->ShowMessage("下载成功"_gbk, kIconInformation);
    released = true;
  });
  ASSERT_TRUE(WaitFor([] { return MessageBoxes().size() == 1; }));

  // Close releases the worker blocked in ShowMessage even though its box was never dismissed.
  ops_->Close();
  ASSERT_TRUE(WaitFor([&] { return released.load(); }));
  waiting.join();

  std::atomic<bool> done = false;
  // After Close each call returns its empty value at once: empty text, -1 for rows, and the setter
  // and message calls do nothing.
  std::thread late([&] {
    EXPECT_EQ(ops_->GetCellText(0, 0), "");
    EXPECT_EQ(ops_->SelectedRow(), -1);
    EXPECT_EQ(ops_->InsertRow(), -1);
    EXPECT_EQ(ops_->GetControlText(Control::编辑框_搜索), "");
    ops_->SetControlVisible(Control::透明标签3, true);
    ops_->ShowMessage("after", kIconInformation);
    done = true;
  });
  late.join();  // no event processing here: every call must return by itself
  EXPECT_TRUE(done);
  // The cell written before Close also reads back empty on the UI thread.
  EXPECT_EQ(ops_->GetCellText(0, 0), "");
  EXPECT_FALSE(window_->ControlWidget(Control::透明标签3)->isVisible());
  // One box is still open and is dismissed so that no window is left behind.
  Dismiss(MessageBoxes()[0]);
}

}  // namespace
}  // namespace qoravel
