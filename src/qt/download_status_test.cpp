// The download feedback of the Qt window: the status bar's entries and count, the red notice
// while any download runs, and the outcome boxes that name their song.
#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <atomic>
#include <thread>

#include "qt/download_status_bar.h"
#include "qt/message_box.h"
#include "qt/qt_text.h"
#include "testing/qt_test_support.h"

namespace qoravel {
namespace {

using testing::MessageBoxes;
using testing::WaitFor;

// Entries are found by the object name 下载<id> that the bar gives each box, and the count by its
// label name 正在下载. Notice is the control 透明标签3.
class DownloadStatusTest : public testing::WindowFixture {
 protected:
  QWidget* Notice() const { return window_->ControlWidget(Control::透明标签3); }
  QString CountText() const { return window_->Downloads()->findChild<QLabel*>("正在下载")->text(); }
  QWidget* Entry(int id) const {
    return window_->Downloads()->findChild<QWidget*>(QString("下载%1").arg(id));
  }
  // The label of an entry: "歌曲" (the song) or "进度" (the progress).
  QLabel* EntryLabel(int id, const char* part) const { return Entry(id)->findChild<QLabel*>(part); }
};

TEST_F(DownloadStatusTest, StatusBarSitsUnderTheControlsAcrossTheWindow) {
  Show();
  const QRect bar = window_->Downloads()->geometry();
  // The bar takes the bottom kStatusBarHeight pixels across the whole width of the window.
  EXPECT_EQ(bar,
            QRect(0, window_->height() - kStatusBarHeight, window_->width(), kStatusBarHeight));
  EXPECT_GE(bar.top(), 257 + 32) << "below the lowest control, the notice";
  EXPECT_TRUE(window_->Downloads()->isVisible());
  // With nothing running, the count reads zero.
  EXPECT_EQ(CountText(), QString::fromUtf8("正在下载：0"));
}

TEST_F(DownloadStatusTest, EachRunningDownloadShowsItsSongAndProgressAndTheCount) {
  Show();
  // The status fields as used here are id, song, bytes done, total bytes (−1 when unknown) and
  // finished. Download 7 has no total, so its bar goes busy and its progress shows the bytes
  // alone: 1536 / 1024 = 1.5 KiB. Download 8 has 1024 of 4096 bytes, which is 25%.
  ops_->ShowDownloadStatus({7, "林沐川 - 晴天"_gbk, 0, -1, false});
  ops_->ShowDownloadStatus({8, "苏晚晴 - 纸飞机"_gbk, 0, 4096, false});
  ops_->ShowDownloadStatus({7, "林沐川 - 晴天"_gbk, 1536, -1, false});
  ops_->ShowDownloadStatus({8, "苏晚晴 - 纸飞机"_gbk, 1024, 4096, false});
  EXPECT_EQ(CountText(), QString::fromUtf8("正在下载：2"));
  EXPECT_EQ(EntryLabel(7, "歌曲")->text(), QString::fromUtf8("林沐川 - 晴天"));
  EXPECT_EQ(EntryLabel(7, "歌曲")->toolTip(), QString::fromUtf8("林沐川 - 晴天"));
  EXPECT_EQ(EntryLabel(7, "进度")->text(), "1.5 KiB");
  EXPECT_EQ(EntryLabel(8, "进度")->text(), "1.0 KiB / 4.0 KiB  25%");
  EXPECT_EQ(Entry(8)->findChild<QProgressBar*>()->value(), 25);
  EXPECT_EQ(Entry(7)->findChild<QProgressBar*>()->maximum(), 0) << "busy: length unknown";
  EXPECT_TRUE(Notice()->isVisible());

  // A finished report removes that entry's box and lowers the count.
  ops_->ShowDownloadStatus({7, "林沐川 - 晴天"_gbk, 2048, 2048, true});
  EXPECT_EQ(Entry(7), nullptr);
  EXPECT_EQ(CountText(), QString::fromUtf8("正在下载：1"));
  EXPECT_TRUE(Notice()->isVisible()) << "another download still runs";
  ops_->ShowDownloadStatus({8, "苏晚晴 - 纸飞机"_gbk, 4096, 4096, true});
  EXPECT_EQ(CountText(), QString::fromUtf8("正在下载：0"));
  // The notice goes only when the last running download ends.
  EXPECT_FALSE(Notice()->isVisible());
}

TEST_F(DownloadStatusTest, TwoDownloadsKeepTheirProgressWholeAndCutLongNamesWithAnEllipsis) {
  Show();
  const QString longName =
      QString::fromUtf8("林沐川 - 一首名字很长很长很长很长很长很长很长很长的歌");
  ops_->ShowDownloadStatus({1, FromQString(longName), 1 << 20, 4 << 20, false});
  // 2^30 − 100 × 1024 bytes is 1023.9 MiB, sent as both done and total, so the progress text
  // carries both sizes and 100%.
  constexpr std::int64_t kWidest = 1024LL * 1024 * 1024 - 100 * 1024;
  ops_->ShowDownloadStatus({2, "苏晚晴 - 纸飞机"_gbk, kWidest, kWidest, false});
  // Waits until the bar counts both downloads before anything is measured.
  ASSERT_TRUE(WaitFor([&] { return window_->Downloads()->RunningCount() == 2; }));
  QStatusBar* bar = window_->Downloads();
  auto* count = bar->findChild<QLabel*>("正在下载");
  // The count label's place in the bar's coordinates: every entry part must stay left of it.
  const QRect countPlace(count->mapTo(bar, QPoint(0, 0)), count->size());
  for (int id : {1, 2}) {
    for (const char* part : {"歌曲", "进度"}) {
      QLabel* label = EntryLabel(id, part);
      SCOPED_TRACE(label->text().toStdString());
      // The text is measured against the contents rect, which leaves out the label's side insets,
      // so a cut name must still fit there whole.
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                label->contentsRect().width())
          << "whole in its part";
      const QRect place(label->mapTo(bar, QPoint(0, 0)), label->size());
      EXPECT_TRUE(bar->rect().contains(place)) << "inside the bar";
      EXPECT_LT(place.right(), countPlace.left()) << "clear of the count";
    }
  }
  EXPECT_EQ(EntryLabel(2, "进度")->text(), "1023.9 MiB / 1023.9 MiB  100%");
  const QString cut = EntryLabel(1, "歌曲")->text();
  ASSERT_TRUE(cut.endsWith(QString::fromUtf8("…")));
  // Dropping the ellipsis leaves a prefix of the full name, so the cut takes whole characters from
  // the start.
  EXPECT_TRUE(longName.startsWith(cut.chopped(1))) << "whole characters from the start";
  EXPECT_EQ(EntryLabel(1, "歌曲")->toolTip(), longName);
  // The first entry's progress starts left of the second entry's song, so the entries keep their
  // order across the bar.
  EXPECT_LT(QRect(EntryLabel(1, "进度")->mapTo(bar, QPoint(0, 0)), QSize(1, 1)).left(),
            EntryLabel(2, "歌曲")->mapTo(bar, QPoint(0, 0)).x())
      << "the first entry before the second";
}

TEST_F(DownloadStatusTest, NamesTheServiceAndWhereTheSettingsFileIs) {
  Show();
  // The call passes the address and the path alone; the label's text and tooltip carry the
  // prefixes 服务： and 设置文件： as well.
  ops_->ShowServiceInfo("127.0.0.1:8080（QORAVEL_HOST）"_gbk,
                        "/home/用户/.config/qoravel/qrvl.ini"_gbk);
  auto* service = window_->Downloads()->findChild<QLabel*>("服务");
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->text(), QString::fromUtf8("服务：127.0.0.1:8080（QORAVEL_HOST）"));
  EXPECT_EQ(service->toolTip(), QString::fromUtf8("设置文件：/home/用户/.config/qoravel/qrvl.ini"));
  EXPECT_TRUE(service->isVisible());
  ops_->ShowDownloadStatus({1, "a - b"_gbk, 0, -1, false});
  // While a download runs, the service label is hidden to give its room to the entries; it comes
  // back when that download finishes.
  ASSERT_TRUE(testing::WaitFor([&] { return !service->isVisible(); }));  // room for the download
  ops_->ShowDownloadStatus({1, "a - b"_gbk, 5, 5, true});
  EXPECT_TRUE(testing::WaitFor([&] { return service->isVisible(); }));
}

TEST_F(DownloadStatusTest, WorkersReportProgressWithoutWaitingForTheWindow) {
  Show();
  constexpr int kWorkers = 3;
  // Each worker sends chunks 0 to 2000 inclusive, 2001 reports in all, the last at 200000 of
  // 200000 bytes.
  constexpr int kChunks = 2000;
  std::atomic<int> finished = 0;
  std::vector<std::thread> workers;
  for (int id = 0; id < kWorkers; ++id) {
    workers.emplace_back([&, id] {
      const Text name = "歌手 - 歌"_gbk + std::to_string(id);
      for (int chunk = 0; chunk <= kChunks; ++chunk)
        ops_->ShowDownloadStatus({id, name, chunk * 100LL, kChunks * 100LL, false});
      ++finished;
    });
  }
  // No event is processed until every worker has sent all its progress: none of them waits.
  for (std::thread& worker : workers) worker.join();
  // The join happens before any event is processed, so it could not finish if a report waited for
  // the UI thread.
  EXPECT_EQ(finished, kWorkers);
  ASSERT_TRUE(WaitFor([&] { return window_->Downloads()->RunningCount() == kWorkers; }));
  for (int id = 0; id < kWorkers; ++id) {
    // Each worker's last report is 200000 of 200000 bytes, so every bar ends at 100.
    EXPECT_EQ(Entry(id)->findChild<QProgressBar*>()->value(), 100);
    // From the UI thread a finishing report takes effect before the call returns, which the count
    // check right after the loop relies on.
    ops_->ShowDownloadStatus({id, "", kChunks * 100LL, kChunks * 100LL, true});
  }
  EXPECT_EQ(window_->Downloads()->RunningCount(), 0);
}

TEST_F(DownloadStatusTest, NoticeStaysWhileAnyWorkerHasItShown) {
  Show();
  std::atomic<bool> done = false;
  std::thread worker([&] {
    // A worker shows the notice twice and hides it once: the notice counts the shows rather than
    // following the last call.
    ops_->SetControlVisible(Control::透明标签3, true);
    ops_->SetControlVisible(Control::透明标签3, true);
    ops_->SetControlVisible(Control::透明标签3, false);
    done = true;
  });
  // WaitFor lets the UI thread run its events, which the worker's calls need before done is set.
  ASSERT_TRUE(WaitFor([&] { return done.load(); }));  // the UI thread serves the worker's calls
  worker.join();
  EXPECT_TRUE(Notice()->isVisible()) << "the first download to end leaves it to the second";
  // This second hide brings the count to zero, and the notice goes.
  ops_->SetControlVisible(Control::透明标签3, false);
  EXPECT_FALSE(Notice()->isVisible());
  // A hide at zero is dropped, so the show that follows makes the notice visible at once.
  ops_->SetControlVisible(Control::透明标签3, false);
  ops_->SetControlVisible(Control::透明标签3, true);
  EXPECT_TRUE(Notice()->isVisible()) << "an extra hide does not swallow the next show";
}

TEST_F(DownloadStatusTest, OutcomeBoxesNameTheirSongAndTheSavedPathOrTheReason) {
  Show();
  std::atomic<int> returned = 0;
  // Each thread asks for a box. The second field is the saved path and the third the failure
  // reason, and the line under the song follows whichever one is given.
  std::thread saved([&] {
    ops_->ShowDownloadOutcome("下载成功"_gbk, kIconInformation,
                              {"林沐川 - 晴天"_gbk, "/home/音乐/林沐川 - 晴天.mp3"_gbk, ""});
    ++returned;
  });
  std::thread failed([&] {
    ops_->ShowDownloadOutcome("下载失败"_gbk, kIconInformation,
                              {"苏晚晴 - 纸飞机"_gbk, "", "HTTP 404"});
    ++returned;
  });
  // The boxes are keyed by their text, because the two threads can open them in either order.
  ASSERT_TRUE(WaitFor([] { return MessageBoxes().size() == 2; }));
  std::map<QString, QMessageBox*> byText;
  for (QMessageBox* box : MessageBoxes()) byText[box->text()] = box;
  QMessageBox* success = byText[QString::fromUtf8("下载成功")];
  QMessageBox* failure = byText[QString::fromUtf8("下载失败")];
  ASSERT_NE(success, nullptr);
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(success->informativeText(),
            QString::fromUtf8("林沐川 - 晴天\n已保存：/home/音乐/林沐川 - 晴天.mp3"));
  EXPECT_EQ(failure->informativeText(), QString::fromUtf8("苏晚晴 - 纸飞机\n原因：HTTP 404"));
  for (QMessageBox* box : {success, failure}) {
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("信息："));
    EXPECT_EQ(box->icon(), QMessageBox::Information);
    EXPECT_GE(box->width(), kMessageBoxMinimumWidth);
  }
  // Neither box is modal, so the main window keeps taking input while they are open.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the main window stays usable";
  success->button(QMessageBox::Ok)->click();
  failure->button(QMessageBox::Ok)->click();
  // Both threads' calls have returned once their boxes are answered, and only then are the threads
  // joined.
  ASSERT_TRUE(WaitFor([&] { return returned == 2; }));
  saved.join();
  failed.join();
}

}  // namespace
}  // namespace qoravel
