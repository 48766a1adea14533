/*
 * Tests of the download list window, run on the main window fixture with its event bindings built
 * and the list's action handler recording each action with the ids it got. Helpers read cells,
 * column titles, fonts and control places through plain Win32 messages, and HoldKeys sets which
 * modifiers posted key messages see. A test fills the list from a worker thread, selects lines or
 * posts input, pumps messages until a condition holds, then compares what TakeActed returns.
 * ImportHook redirects the program's own ShellExecuteW import, so a test records what the shell
 * was asked to open and what it answered.
 */
#include "win32/download_list_window.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "testing/temp_dir.h"
#include "textcore/codepage.h"
#include "ui/app_state.h"
#include "ui/list_window_place.h"
#include "win32/event_bindings.h"
#include "win32/fitted_font.h"
#include "win32/wide_text.h"
#include "win32/window_test_support.h"

namespace qoravel {
namespace {

// Points the program's own import of a function of a DLL at `replacement` while it lives, so that
// a test sees the calls the program makes; the replacement may call the original on.
class ImportHook {
 public:
  // Walks the running image's headers: e_lfanew leads to the NT headers and then to the import
  // descriptors, ending at one whose Name is 0. The DLL name is matched case-insensitively, and
  // the name table (OriginalFirstThunk) and address table (FirstThunk) are walked in step. When
  // nothing matches, slot_ stays null, nothing is written and Installed() is false.
  ImportHook(const char* dll, const char* function, void* replacement) {
    auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         module->Name != 0; ++module) {
      if (::lstrcmpiA(reinterpret_cast<const char*>(base + module->Name), dll) != 0) continue;
      auto* name = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
      auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
      for (; name->u1.AddressOfData != 0; ++name, ++slot) {
        // An import by ordinal has no name to compare, so it is passed over.
        if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
        const auto* byName =
            reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
        if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
        // Calls go through the address-table entry, so that entry is replaced; keeping the old
        // value lets the destructor restore it and lets the replacement call on.
        slot_ = reinterpret_cast<void**>(&slot->u1.Function);
        original_ = *slot_;
        Write(replacement);
        return;
      }
    }
  }
  // Puts the original pointer back only if the constructor found the import; a replacement must
  // not be called after this runs.
  ~ImportHook() {
    if (slot_ != nullptr) Write(original_);
  }
  ImportHook(const ImportHook&) = delete;
  ImportHook& operator=(const ImportHook&) = delete;
  [[nodiscard]] bool Installed() const { return slot_ != nullptr; }
  [[nodiscard]] void* Original() const { return original_; }

 private:
  // The address table may not be writable, so protection is lifted for one pointer's width and
  // then set back to the value it had.
  void Write(void* value) {
    DWORD protection = 0;
    ::VirtualProtect(slot_, sizeof(void*), PAGE_READWRITE, &protection);
    *slot_ = value;
    ::VirtualProtect(slot_, sizeof(void*), protection, &protection);
  }

  void** slot_ = nullptr;
  void* original_ = nullptr;
};

// What the program asked the shell to open, and what the shell answered.
struct ShellOpen {
  std::wstring verb;
  std::wstring file;
  INT_PTR result = 0;
};
// Filled by RecordShellExecute in call order; a test clears it before its hook goes in.
std::vector<ShellOpen> shellOpens;
// Must point at the live hook while any call can reach RecordShellExecute, which calls through it
// unchecked.
ImportHook* shellHook = nullptr;

// Calls the real function first, so the recorded result is the shell's own answer; a null verb or
// file is recorded as an empty string.
HINSTANCE WINAPI RecordShellExecute(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                                    LPCWSTR folder, INT show) {
  using Function = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
  const HINSTANCE result = reinterpret_cast<Function>(shellHook->Original())(
      window, verb, file, parameters, folder, show);
  shellOpens.push_back({verb != nullptr ? verb : L"", file != nullptr ? file : L"",
                        reinterpret_cast<INT_PTR>(result)});
  return result;
}

// The control's screen rectangle is mapped into the parent's client coordinates, with the RECT
// passed as its two corner POINTs.
RECT ClientPlace(HWND parent, HWND control) {
  RECT rect{};
  ::GetWindowRect(control, &rect);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Fetches the control's current font with WM_GETFONT and reads its LOGFONTW.
LOGFONTW FontOf(HWND control) {
  LOGFONTW font{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font),
               &font);
  return font;
}

// Titles longer than the 64-character buffer come back cut short.
std::wstring ColumnTitle(HWND list, int column) {
  wchar_t title[64] = {};
  LVCOLUMNW header{};
  header.mask = LVCF_TEXT;
  header.pszText = title;
  header.cchTextMax = static_cast<int>(std::size(title));
  ::SendMessageW(list, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&header));
  return title;
}

// Reads one cell, where column 0 is the line's main text; up to 255 characters fit.
std::wstring LineCell(HWND list, int line, int column) {
  wchar_t text[256] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = static_cast<int>(std::size(text));
  ::SendMessageW(list, LVM_GETITEMTEXTW, line, reinterpret_cast<LPARAM>(&item));
  return text;
}

std::wstring ClassName(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, static_cast<int>(std::size(name)));
  return name;
}

// Rewrites this thread's keyboard state, so key messages posted next see exactly `keys` held.
// Shift, Ctrl and Alt are cleared first, so HoldKeys({}) releases all three; 0x80 marks a key as
// down.
void HoldKeys(std::initializer_list<int> keys) {
  BYTE state[256] = {};
  ::GetKeyboardState(state);
  for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU}) state[key] = 0;
  for (int key : keys) state[key] = 0x80;
  ::SetKeyboardState(state);
}

// The index of the button for `action` in kListButtons, or -1 when no button has it.
int ButtonOf(ListAction action) {
  for (int index = 0; index < kListActionCount; ++index) {
    if (kListButtons[index].action == action) return index;
  }
  return -1;
}

// The main window with its events bound, the download list's actions recorded.
class DownloadListWindowTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // Set before the bindings are built from handlers_, so the list's actions land in acted_
    // rather than in the program's own handler.
    handlers_.downloadListAction = [this](ListAction action, const std::vector<int>& ids) {
      acted_.emplace_back(action, ids);
    };
    bindings_ = std::make_unique<EventBindings>(*window_, *ops_, state_, handlers_);
  }
  void TearDown() override {
    // Releases any modifier a failed test left down, so it cannot reach the next test.
    HoldKeys({});
    // The bindings go before the fixture tears down the window they are bound to.
    bindings_.reset();
    WindowFixture::TearDown();
  }

  [[nodiscard]] DownloadListWindow& Lines() { return window_->DownloadListWindow(); }
  [[nodiscard]] HWND ListWindow() { return Lines().Handle(); }
  [[nodiscard]] HWND LineList() { return Lines().ListHandle(); }
  [[nodiscard]] HWND Button(ListAction action) { return Lines().ButtonHandle(ButtonOf(action)); }
  [[nodiscard]] bool Enabled(ListAction action) {
    return ::IsWindowEnabled(Button(action)) != FALSE;
  }

  // The lines handed over from a worker, as the download queue does.
  void ShowFromWorker(const std::vector<DownloadListLine>& lines, bool open) {
    // The lambda captures by reference, which holds because the thread is joined before `lines`
    // goes out of scope; the pump then waits for the item count and, when `open`, for the window
    // to show.
    std::thread worker([&] { ops_->ShowDownloadLines(lines, open); });
    worker.join();
    // On failure this ASSERT only returns from the helper; the calling test goes on.
    ASSERT_TRUE(Pump([&] {
      return ListView_GetItemCount(LineList()) == static_cast<int>(lines.size()) &&
             (!open || ::IsWindowVisible(ListWindow()));
    }));
  }
  // A running line (7), a paused one (8), a finished one (9), each saved into `folder`.
  void ShowThreeLines(const Text& folder = "C:\\") {
    // Cells follow the column order: song, singer, quality, size, progress, speed (empty here),
    // state.
    auto line = [&](int id, const char* song, const char* state, ListActions actions) {
      DownloadListLine each;
      each.id = id;
      each.cells = {Utf8ToGbk(song), "林沐川"_gbk, "SQ", "4.0 MiB", "25%", "", Utf8ToGbk(state)};
      each.actions = actions;
      each.folder = folder;
      return each;
    };
    const ListActions open = ActionBit(ListAction::kOpenFolder);
    ShowFromWorker({line(7, "北岸的灯", "下载中",
                         ActionBit(ListAction::kPause) | ActionBit(ListAction::kCancel) | open),
                    line(8, "雨后", "已暂停",
                         ActionBit(ListAction::kResume) | ActionBit(ListAction::kCancel) | open),
                    line(9, "晚风", "已完成", ActionBit(ListAction::kClearFinished) | open)},
                   true);
  }
  void SelectLines(std::initializer_list<int> lines) {
    // Item -1 clears the selection on every line first, so only `lines` end up selected; these are
    // list positions, not download ids.
    ListView_SetItemState(LineList(), -1, 0, LVIS_SELECTED);
    for (int line : lines) ListView_SetItemState(LineList(), line, LVIS_SELECTED, LVIS_SELECTED);
  }
  // Posts a key to the control holding the focus and runs the messages it brings.
  void PressKey(UINT message, WPARAM key) {
    // Bit 29 of lParam is the context code, which marks Alt as down for WM_SYSCHAR.
    const LPARAM context = message == WM_SYSCHAR ? (1 << 29) : 0;  // Alt held
    ::PostMessageW(::GetFocus(), message, key, context);
    Pump([] { return true; });
  }
  // The actions that reached the handler since the last call.
  std::vector<std::pair<ListAction, std::vector<int>>> TakeActed() {
    // Returns the collected actions and leaves acted_ empty for the next check.
    return std::exchange(acted_, {});
  }

  AppState state_;
  WindowHandlers handlers_;
  std::unique_ptr<EventBindings> bindings_;
  std::vector<std::pair<ListAction, std::vector<int>>> acted_;
};

using Acted = std::vector<std::pair<ListAction, std::vector<int>>>;

TEST_F(DownloadListWindowTest, CaptionColumnsAndButtonsInTheClientAreaInTheMainWindowsFont) {
  EXPECT_FALSE(::IsWindowVisible(ListWindow()));
  // The list window stays hidden until it is requested.
  ops_->DownloadListRequested();
  ASSERT_TRUE(Pump([&] { return ::IsWindowVisible(ListWindow()) != FALSE; }));
  EXPECT_EQ(WindowText(ListWindow()), L"下载列表");
  EXPECT_EQ(::GetWindow(ListWindow(), GW_OWNER), Window());
  const LONG_PTR style = ::GetWindowLongPtrW(ListWindow(), GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  // A fixed size without a maximize box, and a top-level window owned by the main window rather
  // than a child.
  EXPECT_FALSE(style & (WS_MAXIMIZEBOX | WS_THICKFRAME | WS_CHILD));
  // No taskbar button of its own.
  EXPECT_FALSE(::GetWindowLongPtrW(ListWindow(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
  RECT client{};
  ::GetClientRect(ListWindow(), &client);
  EXPECT_EQ(client.right, kListClientWidth);
  EXPECT_EQ(client.bottom, kListClientHeight);
  EXPECT_EQ(::GetFocus(), LineList());

  const LONG_PTR listStyle = ::GetWindowLongPtrW(LineList(), GWL_STYLE);
  EXPECT_EQ(listStyle & LVS_TYPEMASK, LVS_REPORT);
  // Several lines may be selected, since the buttons act on all selected lines.
  EXPECT_FALSE(listStyle & LVS_SINGLESEL);
  EXPECT_TRUE(ListView_GetExtendedListViewStyle(LineList()) & LVS_EX_FULLROWSELECT);
  const RECT list = ClientPlace(ListWindow(), LineList());
  EXPECT_EQ(list.left, kListViewPlace.left);
  EXPECT_EQ(list.top, kListViewPlace.top);
  EXPECT_EQ(list.right - list.left, kListViewPlace.width);
  EXPECT_EQ(list.bottom - list.top, kListViewPlace.height);
  ASSERT_EQ(Header_GetItemCount(ListView_GetHeader(LineList())), kDownloadListColumnCount);
  const wchar_t* titles[] = {L"歌曲", L"歌手", L"音质", L"大小", L"进度", L"速度", L"状态"};
  for (int column = 0; column < kDownloadListColumnCount; ++column) {
    EXPECT_EQ(ColumnTitle(LineList(), column), titles[column]);
    EXPECT_EQ(ListView_GetColumnWidth(LineList(), column), kDownloadListColumns[column].width);
  }

  const wchar_t* captions[] = {L"暂停(&P)",     L"继续(&R)",       L"重试(&T)",
                               L"取消(&C)",     L"打开文件夹(&O)", L"全部暂停(&A)",
                               L"全部继续(&U)", L"清除已完成(&L)"};
  // The search button's font stands for the main window's font.
  const LOGFONTW mainFont = FontOf(ControlHandle(Control::按钮_搜索));
  // Starts with the list's rectangle, so each button is checked against the list and every button
  // placed before it.
  std::vector<RECT> taken = {list};
  for (int index = 0; index < kListActionCount; ++index) {
    SCOPED_TRACE(index);
    HWND button = Lines().ButtonHandle(index);
    EXPECT_EQ(WindowText(button), captions[index]);
    const LONG_PTR buttonStyle = ::GetWindowLongPtrW(button, GWL_STYLE);
    EXPECT_EQ(buttonStyle & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_TRUE(buttonStyle & WS_TABSTOP);
    const RECT place = ClientPlace(ListWindow(), button);
    const ListPlace expected = ListButtonPlace(index);
    EXPECT_EQ(place.left, expected.left);
    EXPECT_EQ(place.top, expected.top);
    EXPECT_EQ(place.right - place.left, expected.width);
    EXPECT_EQ(place.bottom - place.top, expected.height);
    RECT inside{};
    ::IntersectRect(&inside, &place, &client);
    // The intersection equals the button's rectangle only when the button lies wholly inside the
    // client area.
    EXPECT_TRUE(::EqualRect(&inside, &place)) << "within the client area";
    for (const RECT& other : taken) {
      RECT overlap{};
      EXPECT_FALSE(::IntersectRect(&overlap, &place, &other)) << "overlaps another control";
    }
    taken.push_back(place);
    const LOGFONTW font = FontOf(button);
    EXPECT_STREQ(font.lfFaceName, mainFont.lfFaceName);
    EXPECT_EQ(font.lfHeight, mainFont.lfHeight);
  }
  EXPECT_EQ(FontOf(LineList()).lfHeight, mainFont.lfHeight);
}

TEST_F(DownloadListWindowTest, AScreenOfAnotherDensityScalesSizePlacesColumnsAndFont) {
  // The main window's font as it is made for that density.
  const UniqueFont expectedFont = NewFittedFont(144);
  LOGFONTW fitted{};
  ::GetObjectW(expectedFont.get(), sizeof(fitted), &fitted);
  // The suggested rectangle's top-left corner must become the frame's, as checked below.
  const RECT suggested{50, 60, 50 + 1080, 60 + 600};
  ::SendMessageW(ListWindow(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
  // 144 over 96 is 1.5, so a 100-pixel width becomes 150.
  auto scaled = [](int pixels) { return ::MulDiv(pixels, 144, 96); };
  RECT client{};
  ::GetClientRect(ListWindow(), &client);
  EXPECT_EQ(client.right, scaled(kListClientWidth));
  EXPECT_EQ(client.bottom, scaled(kListClientHeight));
  RECT frame{};
  ::GetWindowRect(ListWindow(), &frame);
  EXPECT_EQ(frame.left, 50);
  EXPECT_EQ(frame.top, 60);
  const RECT last = ClientPlace(ListWindow(), Lines().ButtonHandle(kListActionCount - 1));
  const ListPlace expected = ListButtonPlace(kListActionCount - 1);
  EXPECT_EQ(last.left, scaled(expected.left));
  EXPECT_EQ(last.top, scaled(expected.top));
  EXPECT_EQ(last.right - last.left, scaled(expected.width));
  // Column 6 is the state column.
  EXPECT_EQ(ListView_GetColumnWidth(LineList(), 6), scaled(kDownloadListColumns[6].width));
  EXPECT_EQ(FontOf(Lines().ButtonHandle(0)).lfHeight, fitted.lfHeight);
}

TEST_F(DownloadListWindowTest, FirstShownBesideTheMainWindowThenWhereTheUserLeftIt) {
  ops_->DownloadListRequested();
  ASSERT_TRUE(Pump([&] { return ::IsWindowVisible(ListWindow()) != FALSE; }));
  RECT owner{};
  RECT frame{};
  ::GetWindowRect(Window(), &owner);
  ::GetWindowRect(ListWindow(), &frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(Window(), MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  // The expected first place comes from the owner's rectangle, the list window's frame size, the
  // work area, the gap and the cascade step.
  const CursorPoint expected = FirstListWindowPlace(
      {owner.left, owner.top, owner.right, owner.bottom}, frame.right - frame.left,
      frame.bottom - frame.top, {work.left, work.top, work.right, work.bottom}, kListBesideGap,
      kBoxCascadeStep);
  EXPECT_EQ(frame.left, expected.x);
  EXPECT_EQ(frame.top, expected.y);
  RECT onScreen{};
  ::IntersectRect(&onScreen, &frame, &monitor.rcWork);
  EXPECT_TRUE(::EqualRect(&onScreen, &frame));

  // The user moves it and closes it with its close box: it hides, the main window stays.
  ::SetWindowPos(ListWindow(), nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ::PostMessageW(ListWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(Pump([&] { return !::IsWindowVisible(ListWindow()); }));
  // Closing only hides the window; it still exists.
  EXPECT_TRUE(::IsWindow(ListWindow()));
  EXPECT_TRUE(::IsWindowVisible(Window()));
  ops_->DownloadListRequested();
  ASSERT_TRUE(Pump([&] { return ::IsWindowVisible(ListWindow()) != FALSE; }));
  ::GetWindowRect(ListWindow(), &frame);
  EXPECT_EQ(frame.left, 30);
  EXPECT_EQ(frame.top, 40);
}

TEST_F(DownloadListWindowTest, LinesFromAWorkerAppearWithTheirCellsAndFollowLaterOnes) {
  ShowThreeLines();
  // Activation comes through the window manager, a moment after the window shows.
  EXPECT_TRUE(Pump([&] { return ::GetForegroundWindow() == ListWindow(); }));
  const struct {
    int line;
    int column;
    const wchar_t* text;
  } table[] = {{0, 0, L"北岸的灯"}, {0, 1, L"林沐川"},  {1, 0, L"雨后"}, {1, 4, L"25%"},
               {1, 6, L"已暂停"},   {2, 3, L"4.0 MiB"}, {2, 5, L""},     {2, 6, L"已完成"}};
  for (const auto& [line, column, text] : table)
    EXPECT_EQ(LineCell(LineList(), line, column), text) << line << "," << column;

  // Later lines: one cell changes, the last line goes, and the window stays as it is.
  ::ShowWindow(ListWindow(), SW_HIDE);
  // Built from the lines the window holds: pop_back drops id 9 and cells[4] is the progress cell
  // of id 7; open=false must not show the hidden window.
  std::vector<DownloadListLine> later = ops_->DownloadList().Lines();
  later.pop_back();
  later[0].cells[4] = "50%";
  ShowFromWorker(later, false);
  EXPECT_EQ(LineCell(LineList(), 0, 4), L"50%");
  EXPECT_EQ(LineCell(LineList(), 1, 0), L"雨后");
  EXPECT_FALSE(::IsWindowVisible(ListWindow()));
}

TEST_F(DownloadListWindowTest, ButtonsFollowTheSelectionAndAClickActsOnTheSelectedLines) {
  ShowThreeLines();
  // Nothing selected: only the whole list's buttons, each for a line that allows it.
  for (ListAction action : {ListAction::kPause, ListAction::kResume, ListAction::kRetry,
                            ListAction::kCancel, ListAction::kOpenFolder})
    EXPECT_FALSE(Enabled(action)) << static_cast<int>(action);
  for (ListAction action :
       {ListAction::kPauseAll, ListAction::kResumeAll, ListAction::kClearFinished})
    EXPECT_TRUE(Enabled(action)) << static_cast<int>(action);

  SelectLines({0, 1});
  ASSERT_TRUE(Pump([&] { return Enabled(ListAction::kPause); }));
  EXPECT_TRUE(Enabled(ListAction::kResume));
  EXPECT_TRUE(Enabled(ListAction::kCancel));
  EXPECT_FALSE(Enabled(ListAction::kRetry));
  ::SendMessageW(Button(ListAction::kCancel), BM_CLICK, 0, 0);
  ::SendMessageW(Button(ListAction::kPause), BM_CLICK, 0, 0);
  ::SendMessageW(Button(ListAction::kResumeAll), BM_CLICK, 0, 0);
  // Cancel goes to both ids and Pause only to 7, the one that allows it; Resume All carries no
  // ids.
  EXPECT_EQ(TakeActed(), (Acted{{ListAction::kCancel, {7, 8}},
                                {ListAction::kPause, {7}},
                                {ListAction::kResumeAll, {}}}));

  SelectLines({2});
  ASSERT_TRUE(Pump([&] { return !Enabled(ListAction::kPause); }));
  EXPECT_FALSE(Enabled(ListAction::kCancel));
  EXPECT_TRUE(Enabled(ListAction::kOpenFolder));

  // Every line at once with Ctrl+A, and a range with Shift and a click.
  ::SetFocus(LineList());
  // Ctrl is down while the posted 'A' is handled, so the list sees Ctrl+A; it is released right
  // after.
  HoldKeys({VK_CONTROL});
  PressKey(WM_KEYDOWN, 'A');
  HoldKeys({});
  ASSERT_TRUE(Pump([&] { return Enabled(ListAction::kPause); }));
  EXPECT_EQ(Lines().SelectedLines(), (std::vector<int>{0, 1, 2}));
  // Posts a press and release at the middle of the line's label, with `keys` added, such as
  // MK_SHIFT for a range.
  auto click = [&](int line, WPARAM keys) {
    RECT row{};
    ListView_GetItemRect(LineList(), line, &row, LVIR_LABEL);
    const LPARAM where = MAKELPARAM((row.left + row.right) / 2, (row.top + row.bottom) / 2);
    ::PostMessageW(LineList(), WM_LBUTTONDOWN, MK_LBUTTON | keys, where);
    ::PostMessageW(LineList(), WM_LBUTTONUP, keys, where);
  };
  click(2, 0);
  ASSERT_TRUE(Pump([&] { return !Enabled(ListAction::kPause); }));
  HoldKeys({VK_SHIFT});
  click(1, MK_SHIFT);
  ASSERT_TRUE(Pump([&] { return Enabled(ListAction::kResume); }));
  HoldKeys({});
  EXPECT_FALSE(Enabled(ListAction::kPause));
  EXPECT_EQ(Lines().SelectedLines(), (std::vector<int>{1, 2}));
}

TEST_F(DownloadListWindowTest, SpaceDeleteAndAltLettersActEscapeHidesTabReachesTheButtons) {
  ShowThreeLines();
  ASSERT_EQ(::GetFocus(), LineList());
  SelectLines({1});  // paused: Space resumes it
  Pump([] { return true; });
  PressKey(WM_KEYDOWN, VK_SPACE);
  SelectLines({0, 1});  // one can pause: Space pauses
  Pump([] { return true; });
  PressKey(WM_KEYDOWN, VK_SPACE);
  PressKey(WM_KEYDOWN, VK_DELETE);
  EXPECT_EQ(TakeActed(), (Acted{{ListAction::kResume, {8}},
                                {ListAction::kPause, {7}},
                                {ListAction::kCancel, {7, 8}}}));
  EXPECT_EQ(Lines().SelectedLines(), (std::vector<int>{0, 1})) << "Space selects nothing itself";

  // Alt with a button's letter presses it, when it is enabled.
  SelectLines({2});
  Pump([] { return true; });
  // Pause is off for id 9, so 'p' records nothing; 'l' and 'A' press whole-list buttons that carry
  // no ids.
  PressKey(WM_SYSCHAR, 'p');  // 暂停(&P): line 2 cannot pause
  PressKey(WM_SYSCHAR, 'l');  // 清除已完成(&L)
  PressKey(WM_SYSCHAR, 'A');  // 全部暂停(&A)
  EXPECT_EQ(TakeActed(), (Acted{{ListAction::kClearFinished, {}}, {ListAction::kPauseAll, {}}}));

  // Tab leaves the list for the first button that can be pressed; Escape there hides the window.
  ::SetFocus(LineList());  // a button pressed with its letter took the focus, as a click does
  PressKey(WM_KEYDOWN, VK_TAB);
  EXPECT_EQ(::GetFocus(), Button(ListAction::kOpenFolder));
  PressKey(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_FALSE(::IsWindowVisible(ListWindow()));
  // Escape hides the window without reaching the action handler.
  EXPECT_TRUE(TakeActed().empty());
  // Shown again, the list has the keyboard.
  ops_->DownloadListRequested();
  ASSERT_TRUE(Pump([&] { return ::IsWindowVisible(ListWindow()) != FALSE; }));
  EXPECT_EQ(::GetFocus(), LineList());
}

TEST_F(DownloadListWindowTest, ReturnAndADoubleClickOpenTheLinesFolderInTheShell) {
  // Installed before the lines show, so every shell open in this test passes through
  // RecordShellExecute.
  ImportHook hook("shell32.dll", "ShellExecuteW", reinterpret_cast<void*>(&RecordShellExecute));
  ASSERT_TRUE(hook.Installed());
  shellHook = &hook;
  shellOpens.clear();
  testing::TempDir temp;
  // A name with non-ASCII letters and a space, saved as each line's folder.
  const std::filesystem::path folder = temp.path() / L"歌曲 下载";
  std::filesystem::create_directory(folder);
  ShowThreeLines(FromWide(folder.wstring()));
  SelectLines({1});
  Pump([] { return true; });
  PressKey(WM_KEYDOWN, VK_RETURN);
  // A double click on a line, which selects it first.
  RECT row{};
  ListView_GetItemRect(LineList(), 2, &row, LVIR_LABEL);
  const LPARAM where = MAKELPARAM((row.left + row.right) / 2, (row.top + row.bottom) / 2);
  ::PostMessageW(LineList(), WM_LBUTTONDOWN, MK_LBUTTON, where);
  ::PostMessageW(LineList(), WM_LBUTTONUP, 0, where);
  ::PostMessageW(LineList(), WM_LBUTTONDBLCLK, MK_LBUTTON, where);
  ::PostMessageW(LineList(), WM_LBUTTONUP, 0, where);
  Pump([] { return shellOpens.size() == 2; });
  // A folder that is gone: the shell says so.
  EXPECT_FALSE(OpenInFileManager((temp.path() / L"没有").wstring()));
  // Cleared before the hook is destroyed at the end of the scope.
  shellHook = nullptr;
  ASSERT_EQ(shellOpens.size(), 3U);
  for (int open = 0; open < 3; ++open) {
    EXPECT_EQ(shellOpens[open].verb, L"open");
    EXPECT_EQ(shellOpens[open].file,
              open < 2 ? folder.wstring() : (temp.path() / L"没有").wstring());
    EXPECT_EQ(shellOpens[open].result > 32, open < 2) << "the shell opens the folder that is there";
  }
  EXPECT_EQ(Lines().SelectedLines(), (std::vector<int>{2}));
  EXPECT_TRUE(TakeActed().empty()) << "opening a folder is the window's own";
}

TEST_F(DownloadListWindowTest, CtrlJAnywhereAndADoubleClickOnTheStatusBarShowIt) {
  // Ctrl+J goes to the search edit box; it must type nothing, show the list and give the list the
  // focus.
  HWND keyword = ControlHandle(Control::编辑框_搜索);
  const std::wstring before = WindowText(keyword);
  ::SetFocus(keyword);
  HoldKeys({VK_CONTROL});
  ::PostMessageW(keyword, WM_KEYDOWN, 'J', 0);
  ASSERT_TRUE(Pump([&] { return ::IsWindowVisible(ListWindow()) != FALSE; }));
  HoldKeys({});
  EXPECT_EQ(WindowText(keyword), before) << "Ctrl+J types nothing";
  EXPECT_EQ(::GetFocus(), LineList());

  ::ShowWindow(ListWindow(), SW_HIDE);
  HWND bar = window_->Downloads().Handle();
  ::PostMessageW(bar, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 5));
  ASSERT_TRUE(Pump([&] { return ::IsWindowVisible(ListWindow()) != FALSE; }));
  // The progress bars in it let a double click through to it.
  for (HWND child = ::GetWindow(bar, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    // Each progress bar answers hit tests with HTTRANSPARENT, so a click over it falls through to
    // the bar.
    if (ClassName(child) == PROGRESS_CLASSW) {
      EXPECT_EQ(::SendMessageW(child, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
    }
  }
}

TEST_F(DownloadListWindowTest, ItGoesWithTheMainWindow) {
  ops_->DownloadListRequested();
  ASSERT_TRUE(Pump([&] { return ::IsWindowVisible(ListWindow()) != FALSE; }));
  HWND list = ListWindow();
  ::DestroyWindow(Window());
  EXPECT_FALSE(::IsWindow(list));
  // Afterwards the wrapper reports a null handle.
  EXPECT_EQ(Lines().Handle(), nullptr);
}

}  // namespace
}  // namespace qoravel
