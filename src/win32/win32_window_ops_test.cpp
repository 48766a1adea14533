/*
 * Tests the Win32 window core as worker threads and the UI thread call it. A worker's waiting call
 * is served only while the UI thread pumps, through the fixture's Pump or a modal loop; after
 * Close every call returns its empty result at once. Message boxes, the status bar's download
 * parts and busy bar, the counted notice label and the close question while downloads run are
 * checked through Win32 messages. A ModalStep finds and answers a box or question that a
 * synchronous call on this thread opens, from inside that call's modal loop.
 */
#include "win32/win32_window_ops.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "textcore/codepage.h"
#include "win32/download_status_bar.h"
#include "win32/wide_text.h"
#include "win32/window_test_support.h"

namespace qoravel {
namespace {

using testing::FindDialog;
using testing::MessageBoxText;
using testing::ModalStep;

class Win32WindowOpsTest : public testing::WindowFixture {
 protected:
  // SB_GETTEXTLENGTHW gives the length in its low word; one more slot holds the terminator that
  // SB_GETTEXTW writes.
  std::wstring StatusPart(int part) {
    HWND bar = window_->Downloads().Handle();
    std::wstring text(LOWORD(::SendMessageW(bar, SB_GETTEXTLENGTHW, part, 0)) + 1, L'\0');
    ::SendMessageW(bar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text.data()));
    // Drops the terminator's slot, so "正在下载：0" comes back as its 6 characters.
    text.resize(text.size() - 1);
    return text;
  }
  int StatusParts() {
    return static_cast<int>(::SendMessageW(window_->Downloads().Handle(), SB_GETPARTS, 0, 0));
  }
};

// Each of the worker's calls waits for the UI thread, so none completes until this thread pumps.
TEST_F(Win32WindowOpsTest, WorkerCallsAreServedByTheUiThread) {
  AddRows(2);
  SelectRow(1);
  std::atomic<bool> done{false};
  int inserted = -2;
  int selected = -2;
  Text cell;
  Text keyword;
  std::thread worker([&] {
    inserted = ops_->InsertRow();
    ops_->SetCellText(inserted, 0, "北岸的灯"_gbk);
    cell = ops_->GetCellText(inserted, 0);
    selected = ops_->SelectedRow();
    keyword = ops_->GetControlText(Control::编辑框_搜索);
    ops_->SetControlVisible(Control::透明标签3, true);
    done = true;
  });
  // This thread is the UI thread: without the Pump the worker's first call would wait forever and
  // join would never return.
  ASSERT_TRUE(Pump([&] { return done.load(); }));
  worker.join();
  // AddRows(2) made rows 0 and 1, so the inserted row is 2.
  EXPECT_EQ(inserted, 2);
  EXPECT_EQ(cell, "北岸的灯"_gbk);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(keyword, "林沐川"_gbk);
  EXPECT_TRUE(::IsWindowVisible(ControlHandle(Control::透明标签3)));
  EXPECT_EQ(window_->List().Cell(2, 0), L"北岸的灯");
}

// A worker waiting on an unpumped UI thread is released by Close with the empty result, and later
// calls touch no control.
TEST_F(Win32WindowOpsTest, ClosingReleasesAWaitingWorkerAndLaterCallsReturnEmpty) {
  AddRows(1);
  SelectRow(0);
  std::atomic<bool> calling{false};
  std::atomic<bool> returned{false};
  int selected = -2;
  std::thread worker([&] {
    calling = true;
    selected = ops_->SelectedRow();  // waits: the UI thread serves nothing until it closes
    returned = true;
  });
  while (!calling) std::this_thread::yield();
  ::Sleep(50);  // not a timing check: only gives the worker the chance to start waiting
  EXPECT_FALSE(returned);
  ops_->Close();
  worker.join();
  // -1 is the empty result, although row 0 was selected.
  EXPECT_EQ(selected, -1);
  EXPECT_EQ(ops_->GetCellText(0, 0), "");
  EXPECT_EQ(ops_->InsertRow(), -1);
  // The InsertRow after the close added nothing: the list still has the one row.
  EXPECT_EQ(ListView_GetItemCount(List()), 1);
}

// The visible message boxes of the program.
std::vector<HWND> MessageBoxes() {
  // The enumeration callback cannot capture, so the vector travels through the LPARAM; "#32770" is
  // the class name of the system dialogs that message boxes use.
  std::vector<HWND> boxes;
  ::EnumWindows(
      [](HWND window, LPARAM found) -> BOOL {
        wchar_t name[16] = {};
        ::GetClassNameW(window, name, static_cast<int>(std::size(name)));
        DWORD process = 0;
        ::GetWindowThreadProcessId(window, &process);
        if (std::wstring(name) == L"#32770" && ::IsWindowVisible(window) &&
            process == ::GetCurrentProcessId())
          reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&boxes));
  return boxes;
}

// Two workers' boxes, open at once, are both owned by the main window, not topmost, and offset
// from each other by one cascade step on each axis.
TEST_F(Win32WindowOpsTest, WorkersBoxesCascadeAboveTheMainWindow) {
  std::atomic<int> returned{0};
  std::thread first([&] {
    ops_->ShowMessage("下载成功"_gbk, kIconInformation);
    ++returned;
  });
  // The second worker starts only after the first box shows, so the second box is placed while the
  // first is already open.
  ASSERT_TRUE(Pump([&] { return MessageBoxes().size() == 1; }));
  std::thread second([&] {
    ops_->ShowMessage("下载失败"_gbk, kIconInformation);
    ++returned;
  });
  // Each box is given its owner and its place once it is open.
  auto owned = [&] {
    const std::vector<HWND> boxes = MessageBoxes();
    return boxes.size() == 2 && ::GetWindow(boxes[0], GW_OWNER) == Window() &&
           ::GetWindow(boxes[1], GW_OWNER) == Window();
  };
  ASSERT_TRUE(Pump(owned)) << "owned by the main window, as on Linux";
  std::vector<HWND> boxes = MessageBoxes();
  RECT places[2] = {};
  for (int index = 0; index < 2; ++index) {
    ::GetWindowRect(boxes[index], &places[index]);
    EXPECT_EQ(::GetWindowLongPtrW(boxes[index], GWL_EXSTYLE) & WS_EX_TOPMOST, 0)
        << "above the main window, not above every other program";
  }
  // abs is used because EnumWindows lists the boxes in z-order, not in the order they opened.
  EXPECT_EQ(std::abs(places[0].left - places[1].left), kBoxCascadeStep) << "not on each other";
  EXPECT_EQ(std::abs(places[0].top - places[1].top), kBoxCascadeStep);
  // Each IDOK closes one box and lets its worker's ShowMessage return; returned reaching 2 proves
  // both did.
  for (HWND box : boxes) ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(Pump([&] { return returned == 2; }));
  first.join();
  second.join();
}

// A worker's box runs on the worker's own thread, so the main window stays enabled and keeps
// serving other calls until the box is dismissed.
TEST_F(Win32WindowOpsTest, WorkerMessageLeavesTheMainWindowUsableUntilDismissed) {
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    ops_->ShowMessage("下载成功"_gbk, kIconInformation);
    returned = true;
  });
  HWND box = nullptr;
  ASSERT_TRUE(
      Pump([&] { return (box = FindDialog(L"信息：")) != nullptr && ::IsWindowVisible(box); }));
  EXPECT_EQ(MessageBoxText(box), L"下载成功");
  EXPECT_NE(::GetWindowThreadProcessId(box, nullptr), ::GetCurrentThreadId());
  // Owned by the main window, which it leaves enabled.
  EXPECT_TRUE(Pump([&] { return ::GetWindow(box, GW_OWNER) == Window(); }));
  EXPECT_TRUE(::IsWindowEnabled(Window()));
  // The main window still serves the worker's neighbours meanwhile.
  EXPECT_EQ(ops_->InsertRow(), 0);
  EXPECT_FALSE(returned);
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(Pump([&] { return returned.load(); }));
  worker.join();
}

// On the UI thread ShowMessage blocks in the box's modal loop and disables the main window; each
// program icon maps to its system icon (kIconError to IDI_HAND, kIconInformation to IDI_ASTERISK).
TEST_F(Win32WindowOpsTest, MessageFromTheUiThreadBlocksTheMainWindowWithItsIcon) {
  for (auto [icon, systemIcon] :
       {std::pair{kIconError, IDI_HAND}, std::pair{kIconInformation, IDI_ASTERISK}}) {
    bool seen = false;
    ModalStep step([&] {
      HWND box = FindDialog(L"信息：");
      if (box == nullptr || !::IsWindowVisible(box)) return false;
      seen = true;
      EXPECT_EQ(MessageBoxText(box), L"暂无此音质资源");
      EXPECT_FALSE(::IsWindowEnabled(Window()));
      EXPECT_EQ(::GetWindow(box, GW_OWNER), Window()) << "it stays above the main window";
      EXPECT_EQ(testing::MessageBoxIcon(box), ::LoadIconW(nullptr, systemIcon));
      ::PostMessageW(box, WM_COMMAND, IDOK, 0);
      return true;
    });
    ops_->ShowMessage("暂无此音质资源"_gbk, icon);
    EXPECT_TRUE(seen);
    // The main window is enabled again once the box has closed and ShowMessage has returned.
    EXPECT_TRUE(::IsWindowEnabled(Window()));
  }
}

// The last status part shows the service until a download runs, the part before it the running
// count; each download's own parts come first, with its name in part 0 and its progress text in
// part 2.
TEST_F(Win32WindowOpsTest, StatusBarShowsEachRunningDownloadAndTheServiceOtherwise) {
  ops_->ShowServiceInfo("127.0.0.1:8080（QORAVEL_HOST）"_gbk, "C:\\qoravel\\qrvl.ini");
  EXPECT_EQ(StatusPart(StatusParts() - 1), L"服务：127.0.0.1:8080（QORAVEL_HOST）");
  EXPECT_EQ(StatusPart(StatusParts() - 2), L"正在下载：0");
  std::thread worker([&] {
    // The first report has -1 as its length; the second gives 1024 of 4096 bytes, shown as 1.0 KiB
    // / 4.0 KiB and 25%.
    ops_->ShowDownloadStatus({1, "林沐川 - 北岸的灯"_gbk, 0, -1, false});
    ops_->ShowDownloadStatus({1, "林沐川 - 北岸的灯"_gbk, 1024, 4096, false});
  });
  worker.join();
  // The worker was joined before any pumping, so ShowDownloadStatus returned without waiting; the
  // bar changes only when Pump runs the queued calls.
  ASSERT_TRUE(Pump([&] { return StatusPart(0) == L"林沐川 - 北岸的灯"; }));
  EXPECT_EQ(StatusPart(2), L"1.0 KiB / 4.0 KiB  25%");
  EXPECT_EQ(StatusPart(StatusParts() - 1), L"正在下载：1");
  // The notice label shows while a download runs.
  EXPECT_TRUE(::IsWindowVisible(ControlHandle(Control::透明标签3)));
  std::thread ending([&] {
    // A report marked finished takes the download off the bar: the count returns to 0, the notice
    // hides and the service text comes back.
    ops_->ShowDownloadStatus({1, "林沐川 - 北岸的灯"_gbk, 4096, 4096, true});
  });
  ending.join();
  ASSERT_TRUE(Pump([&] { return StatusPart(StatusParts() - 2) == L"正在下载：0"; }));
  EXPECT_FALSE(::IsWindowVisible(ControlHandle(Control::透明标签3)));
  EXPECT_EQ(StatusPart(StatusParts() - 1), L"服务：127.0.0.1:8080（QORAVEL_HOST）");
}

// A service that states no length: the bytes so far, and a busy bar in the bar's part until the
// length is known.
TEST_F(Win32WindowOpsTest, StatusBarShowsABusyBarWhileTheLengthIsUnknown) {
  // The progress bar is a child window of the status bar.
  HWND progress = ::FindWindowExW(window_->Downloads().Handle(), nullptr, PROGRESS_CLASSW, nullptr);
  ASSERT_NE(progress, nullptr);
  ops_->ShowDownloadStatus({1, "林沐川 - 北岸的灯"_gbk, 2048, -1, false});
  ASSERT_TRUE(Pump([&] { return StatusPart(0) == L"林沐川 - 北岸的灯"; }));
  EXPECT_EQ(StatusPart(2), L"2.0 KiB");
  EXPECT_TRUE(::IsWindowVisible(progress));
  // A length of -1 puts the bar in marquee style, and the text shows only the 2048 bytes so far as
  // 2.0 KiB.
  EXPECT_NE(::GetWindowLongPtrW(progress, GWL_STYLE) & PBS_MARQUEE, 0);
  RECT part{};
  ::SendMessageW(window_->Downloads().Handle(), SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part));
  RECT shown{};
  ::GetWindowRect(progress, &shown);
  ::MapWindowPoints(nullptr, window_->Downloads().Handle(), reinterpret_cast<POINT*>(&shown), 2);
  EXPECT_GE(shown.left, part.left);
  EXPECT_LE(shown.right, part.right);
  EXPECT_LT(shown.left, shown.right);
  // Once the length is known the bar stops being busy and shows the share received.
  ops_->ShowDownloadStatus({1, "林沐川 - 北岸的灯"_gbk, 2048, 8192, false});
  // 2048 of 8192 bytes is 25%, which the text and PBM_GETPOS both show.
  ASSERT_TRUE(Pump([&] { return StatusPart(2) == L"2.0 KiB / 8.0 KiB  25%"; }));
  EXPECT_EQ(::GetWindowLongPtrW(progress, GWL_STYLE) & PBS_MARQUEE, 0);
  EXPECT_EQ(::SendMessageW(progress, PBM_GETPOS, 0, 0), 25);
  EXPECT_TRUE(::IsWindowVisible(progress));
}

// The label's visibility is counted: after two shows, one hide leaves it shown and the second
// hides it.
TEST_F(Win32WindowOpsTest, NoticeStaysWhileAnyWorkerHasItShown) {
  ops_->SetControlVisible(Control::透明标签3, true);
  ops_->SetControlVisible(Control::透明标签3, true);
  ops_->SetControlVisible(Control::透明标签3, false);
  EXPECT_TRUE(::IsWindowVisible(ControlHandle(Control::透明标签3)));
  ops_->SetControlVisible(Control::透明标签3, false);
  EXPECT_FALSE(::IsWindowVisible(ControlHandle(Control::透明标签3)));
}

// With download 7 running, WM_CLOSE asks first: IDNO keeps the window and calls no closed handler;
// IDYES closes it once. IDNO comes first so the window still exists for the second round.
TEST_F(Win32WindowOpsTest, ClosingWhileDownloadsRunAsksFirst) {
  int closed = 0;
  window_->events.closed = [&] { ++closed; };
  ops_->ShowDownloadStatus({7, "歌手 - 歌"_gbk, 10, 100, false});
  for (int answer : {IDNO, IDYES}) {
    bool asked = false;
    ModalStep step([&] {
      HWND box = FindDialog(L"信息：");
      if (box == nullptr || !::IsWindowVisible(box)) return false;
      asked = MessageBoxText(box) == L"下载尚未完成，确定退出吗？";
      ::PostMessageW(box, WM_COMMAND, answer, 0);
      return true;
    });
    ::SendMessageW(Window(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(closed, answer == IDYES ? 1 : 0);
    EXPECT_EQ(window_->Handle() != nullptr, answer == IDNO);
  }
}

// A worker that calls while the close question is open is served by the question's own loop; after
// IDYES the closed handler's Close makes later calls return at once.
TEST_F(Win32WindowOpsTest, WorkersAreServedWhileTheCloseQuestionIsOpenAndReleasedByTheClose) {
  AddRows(1);
  SelectRow(0);
  // The closed handler calls Close, which releases waiting workers and makes later calls return
  // the empty result.
  window_->events.closed = [this] { ops_->Close(); };  // as the program closes
  ops_->ShowDownloadStatus({3, "歌手 - 歌"_gbk, 10, 100, false});
  std::atomic<int> servedDuringQuestion{-2};
  std::atomic<bool> workerDone{false};
  std::thread worker;
  ModalStep step([&] {
    HWND box = FindDialog(L"信息：");
    if (box == nullptr || !::IsWindowVisible(box)) return false;
    // The worker is started once, from inside the modal loop, so its call can be served only by
    // that loop.
    if (!worker.joinable()) {
      worker = std::thread([&] {
        servedDuringQuestion = ops_->SelectedRow();
        workerDone = true;
      });
    }
    // Returning false leaves the step to be called again on a later pass of the loop.
    if (!workerDone) return false;  // the question's own loop serves the worker meanwhile
    ::PostMessageW(box, WM_COMMAND, IDYES, 0);
    return true;
  });
  ::SendMessageW(Window(), WM_CLOSE, 0, 0);
  worker.join();
  // Row 0, selected before the close, is what the worker got while the question was open.
  EXPECT_EQ(servedDuringQuestion, 0);
  EXPECT_EQ(window_->Handle(), nullptr);
  // After the close a worker's call returns at once, without the UI thread.
  std::thread late([&] { EXPECT_EQ(ops_->SelectedRow(), -1); });
  late.join();
}

// With no download running the close asks nothing: the closed handler runs once and the window is
// destroyed.
TEST_F(Win32WindowOpsTest, ClosingWithNoDownloadRunningAsksNothing) {
  int closed = 0;
  window_->events.closed = [&] { ++closed; };
  ::SendMessageW(Window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(window_->Handle(), nullptr);
}

}  // namespace
}  // namespace qoravel
