/*
 * Drives the Win32 main window with posted mouse and key messages and checks what its bound
 * handlers receive: the popup menu from a right click, a double click, the menu key and Shift+F10,
 * with its place and greyed qualities; multi-row selection and type-ahead; a search that runs off
 * the UI thread; Enter and Tab; the folder browser that writes qrvl.ini; and cell tips. The
 * handlers record each chosen column and the search's thread. A ModalStep acts inside the menu's
 * or dialog's modal loop, and Pump lets posted messages and posted handlers run.
 */
#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "system/settings.h"
#include "testing/program_directory_override.h"
#include "testing/temp_dir.h"
#include "textcore/codepage.h"
#include "ui/app_state.h"
#include "win32/download_status_bar.h"
#include "win32/event_bindings.h"
#include "win32/wide_text.h"
#include "win32/window_test_support.h"

namespace qoravel {
namespace {

using testing::ChooseFromOpenMenu;
using testing::FindDialog;
using testing::MessageBoxText;
using testing::ModalStep;
using testing::OpenMenuWindow;

// The window with its events bound to handlers that record what reached them.
class WindowInteractionTest : public testing::WindowFixture {
 protected:
  // The handlers only record: qualityChosen keeps the column, and searchClicked notes its thread
  // and then spins while holdSearch_ is set, so a test can watch a search that is still running.
  void SetUp() override {
    WindowFixture::SetUp();
    // Menu items 1 to 4 arrive as columns 3 to 6.
    handlers_.qualityChosen = [this](WindowOps&, int column) { chosenColumns_.push_back(column); };
    handlers_.searchClicked = [this](WindowOps&) {
      searchThread_ = ::GetCurrentThreadId();
      ++searches_;
      while (holdSearch_) std::this_thread::yield();
    };
    bindings_ = std::make_unique<EventBindings>(*window_, *ops_, state_, handlers_);
  }
  void TearDown() override {
    BYTE keys[256] = {};  // no key stays held for the next test, whatever this one did
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    // Releases a search still spinning in its handler before the bindings and the window go away.
    holdSearch_ = false;
    bindings_.reset();
    WindowFixture::TearDown();
  }

  // Runs `open` (which opens 菜单), records where the menu showed and which quality items were
  // greyed, then presses Down `downs` times and Return (0: Escape).
  struct SeenMenu {
    bool shown = false;
    POINT topLeft{};
    bool greyed[4] = {};
  };
  // The ModalStep runs inside the menu's modal loop, records the menu and chooses from it; once
  // open() returns, the pumps wait for the menu to close and for the chosen item's handler to run.
  SeenMenu WatchMenu(const std::function<void()>& open, int downs) {
    SeenMenu seen;
    ModalStep step([&] {
      HWND menu = OpenMenuWindow();
      if (menu == nullptr || !::IsWindowVisible(menu)) return false;
      seen.shown = true;
      RECT rect{};
      ::GetWindowRect(menu, &rect);
      seen.topLeft = {rect.left, rect.top};
      // The four quality items have the command ids 1 to 4, looked up with MF_BYCOMMAND; greyed[0]
      // is item 1.
      for (int position = 1; position <= 4; ++position)
        seen.greyed[position - 1] =
            (::GetMenuState(window_->PopupMenu(), position, MF_BYCOMMAND) & MF_GRAYED) != 0;
      ChooseFromOpenMenu(menu, downs);
      return true;
    });
    open();
    Pump([] { return OpenMenuWindow() == nullptr || !::IsWindowVisible(OpenMenuWindow()); });
    Pump([] { return true; });  // the chosen item's handler, posted
    return seen;
  }

  // The cursor is moved first because the menu opens at the cursor, as the test below checks.
  void RightClick(POINT clientPoint) {
    const POINT screen = ToScreen(List(), clientPoint);
    ::SetCursorPos(screen.x, screen.y);
    const LPARAM where = MAKELPARAM(clientPoint.x, clientPoint.y);
    ::PostMessageW(List(), WM_RBUTTONDOWN, MK_RBUTTON, where);
    ::PostMessageW(List(), WM_RBUTTONUP, 0, where);
  }

  AppState state_;
  WindowHandlers handlers_;
  std::unique_ptr<EventBindings> bindings_;
  std::vector<int> chosenColumns_;
  std::atomic<DWORD> searchThread_{0};
  std::atomic<int> searches_{0};
  std::atomic<bool> holdSearch_{false};
};

TEST_F(WindowInteractionTest, RightClickOnARowSelectsItAndOpensTheMenuAtTheCursor) {
  AddRows(3);
  const POINT cell = CellPoint(1, 1);
  // Zero Downs means Escape, so no handler runs.
  SeenMenu seen = WatchMenu([&] { RightClick(cell); }, 0);
  ASSERT_TRUE(seen.shown);
  const POINT cursor = ToScreen(List(), cell);
  EXPECT_EQ(seen.topLeft.x, cursor.x);
  EXPECT_EQ(seen.topLeft.y, cursor.y);
  EXPECT_EQ(ops_->SelectedRow(), 1);
  EXPECT_TRUE(chosenColumns_.empty());  // closed without a choice
}

TEST_F(WindowInteractionTest, RightClickOnEmptySpaceOpensTheMenuWithNoRowSelected) {
  AddRows(2);
  SelectRow(0);
  RECT client{};
  ::GetClientRect(List(), &client);
  // A point 10 pixels above the bottom of the list lies below its two rows, so the click hits no
  // row; the selection is cleared and all four qualities are greyed.
  SeenMenu seen = WatchMenu([&] { RightClick({20, client.bottom - 10}); }, 0);
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(ops_->SelectedRow(), -1);
  for (bool greyed : seen.greyed) EXPECT_TRUE(greyed);
}

TEST_F(WindowInteractionTest, RightClickOnTheHeaderOpensNothing) {
  AddRows(1);
  HWND header = ListView_GetHeader(List());
  // A context menu whose source window is the header opens nothing.
  SeenMenu seen = WatchMenu(
      [&] {
        ::SendMessageW(List(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(header),
                       MAKELPARAM(100, 100));
      },
      0);
  EXPECT_FALSE(seen.shown);
}

// Item 1 needs one Down and gives column 3, item 4 four Downs and column 6.
TEST_F(WindowInteractionTest, EachItemReachesItsHandlerAfterTheMenuCloses) {
  AddRows(1);
  SelectRow(0);
  for (int position = 1; position <= 4; ++position) {
    // The main window active before each menu, as the user's click on it would leave it.
    ::SetForegroundWindow(Window());
    ASSERT_TRUE(Pump([&] { return ::GetForegroundWindow() == Window(); }));
    SeenMenu seen = WatchMenu([&] { ops_->ShowPopupMenu(Menu::菜单, 100, 100); }, position);
    ASSERT_TRUE(seen.shown);
  }
  EXPECT_EQ(chosenColumns_, (std::vector<int>{3, 4, 5, 6}));
}

// A worker's ShowPopupMenu shows the menu on the UI thread at the given screen point and returns
// only once it closes; two Downs choose item 2, column 4.
TEST_F(WindowInteractionTest, AWorkersMenuShowsOnTheUiThreadAndReturnsWhenItCloses) {
  AddRows(1);
  SelectRow(0);
  POINT shownAt{-1, -1};
  DWORD menuThread = 0;
  ModalStep step([&] {
    HWND menu = OpenMenuWindow();
    if (menu == nullptr || !::IsWindowVisible(menu)) return false;
    RECT rect{};
    ::GetWindowRect(menu, &rect);
    shownAt = {rect.left, rect.top};
    menuThread = ::GetWindowThreadProcessId(menu, nullptr);
    ChooseFromOpenMenu(menu, 2);
    return true;
  });
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    ops_->ShowPopupMenu(Menu::菜单, 120, 140);
    returned = true;
  });
  ASSERT_TRUE(Pump([&] { return returned.load(); }));
  worker.join();
  Pump([] { return true; });  // the chosen item's handler, posted
  EXPECT_EQ(menuThread, ::GetCurrentThreadId());
  EXPECT_EQ(shownAt.x, 120);
  EXPECT_EQ(shownAt.y, 140);
  EXPECT_EQ(chosenColumns_, (std::vector<int>{4}));
}

// Empty cells in columns 4 and 6 grey items 2 and 4; the cells left filled keep items 1 and 3
// usable.
TEST_F(WindowInteractionTest, QualitiesTheRowLacksAreGreyedOut) {
  AddRows(1);
  ops_->SetCellText(0, 4, "");  // no SQ
  ops_->SetCellText(0, 6, "");  // no LQ
  SelectRow(0);
  SeenMenu seen = WatchMenu([&] { ops_->ShowPopupMenu(Menu::菜单, 100, 100); }, 0);
  ASSERT_TRUE(seen.shown);
  EXPECT_FALSE(seen.greyed[0]);
  EXPECT_TRUE(seen.greyed[1]);
  EXPECT_FALSE(seen.greyed[2]);
  EXPECT_TRUE(seen.greyed[3]);
}

// The menu key opens the menu at the bottom-left corner of the selected row's bounds, and
// Shift+F10 opens it at the same height.
TEST_F(WindowInteractionTest, MenuKeyAndShiftF10OpenTheMenuAtTheSelectedRow) {
  AddRows(3);
  SelectRow(2);
  ::SetFocus(List());
  RECT row{};
  ListView_GetItemRect(List(), 2, &row, LVIR_BOUNDS);
  const POINT under = ToScreen(List(), {row.left, row.bottom});
  SeenMenu byMenuKey = WatchMenu([&] { ::PostMessageW(List(), WM_KEYDOWN, VK_APPS, 0); }, 0);
  ASSERT_TRUE(byMenuKey.shown);
  EXPECT_EQ(byMenuKey.topLeft.x, under.x);
  EXPECT_EQ(byMenuKey.topLeft.y, under.y);
  // Shift+F10 arrives as a system key with Shift held.
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  // 0x80 is the held bit of a key in the keyboard state the list reads.
  keys[VK_SHIFT] = 0x80;
  ::SetKeyboardState(keys);
  // Two Downs choose item 2, column 4.
  SeenMenu byShiftF10 = WatchMenu([&] { ::PostMessageW(List(), WM_SYSKEYDOWN, VK_F10, 0); }, 2);
  keys[VK_SHIFT] = 0;
  ::SetKeyboardState(keys);
  ASSERT_TRUE(byShiftF10.shown);
  EXPECT_EQ(byShiftF10.topLeft.y, under.y);
  EXPECT_EQ(chosenColumns_, (std::vector<int>{4}));
}

// The double click selects row 1 and opens the menu for it; one Down chooses item 1, column 3.
TEST_F(WindowInteractionTest, DoubleClickOnARowOpensTheMenuForIt) {
  AddRows(2);
  const POINT cell = CellPoint(1, 0);
  const POINT screen = ToScreen(List(), cell);
  ::SetCursorPos(screen.x, screen.y);
  const LPARAM where = MAKELPARAM(cell.x, cell.y);
  SeenMenu seen = WatchMenu(
      [&] {
        ::PostMessageW(List(), WM_LBUTTONDOWN, MK_LBUTTON, where);
        ::PostMessageW(List(), WM_LBUTTONUP, 0, where);
        ::PostMessageW(List(), WM_LBUTTONDBLCLK, MK_LBUTTON, where);
        ::PostMessageW(List(), WM_LBUTTONUP, 0, where);
      },
      1);
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(ops_->SelectedRow(), 1);
  EXPECT_EQ(chosenColumns_, (std::vector<int>{3}));
}

// Sets which of Shift and Ctrl the list sees held, for the keys that follow.
void HoldShiftAndCtrl(bool shift, bool ctrl) {
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  keys[VK_CONTROL] = ctrl ? 0x80 : 0;
  ::SetKeyboardState(keys);
}

// Each step's expected selection is checked after pumping; SelectedRow gives the lowest selected
// row. Shift+click on row 5 runs from row 3, the row clicked last, to 5; Ctrl+A selects all six.
TEST_F(WindowInteractionTest, CtrlAndShiftWithClicksOrArrowsAndCtrlASelectManyRows) {
  AddRows(6);
  ::SetFocus(List());
  auto click = [&](int row, WPARAM keys) {
    const POINT cell = CellPoint(row, 1);
    const LPARAM where = MAKELPARAM(cell.x, cell.y);
    HoldShiftAndCtrl((keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0);
    ::PostMessageW(List(), WM_LBUTTONDOWN, MK_LBUTTON | keys, where);
    ::PostMessageW(List(), WM_LBUTTONUP, keys, where);
  };
  auto key = [&](UINT code, bool shift, bool ctrl) {
    HoldShiftAndCtrl(shift, ctrl);
    ::PostMessageW(List(), WM_KEYDOWN, code, 0);
  };
  const struct {
    std::function<void()> act;
    std::vector<int> rows;
  } steps[] = {
      {[&] { click(1, 0); }, {1}},
      {[&] { click(3, MK_CONTROL); }, {1, 3}},
      {[&] { click(5, MK_SHIFT); }, {3, 4, 5}},  // from the row clicked last
      {[&] { click(1, MK_CONTROL); }, {1, 3, 4, 5}},
      {[&] { click(2, 0); }, {2}},  // a plain click: that row alone
      {[&] { key(VK_DOWN, true, false); }, {2, 3}},
      {[&] { key(VK_DOWN, true, false); }, {2, 3, 4}},
      {[&] { key(VK_UP, false, false); }, {3}},  // an arrow alone: one row
      {[&] { key('A', false, true); }, {0, 1, 2, 3, 4, 5}},
  };
  int step = 0;
  for (const auto& [act, rows] : steps) {
    act();
    ASSERT_TRUE(Pump([&] { return ops_->SelectedRows() == rows; })) << "step " << step;
    EXPECT_EQ(ops_->SelectedRow(), rows.front());
    ++step;
  }
}

// Starting at Delta, row 3, 'B' matches case-insensitively from the row after the focused one, so
// bravo at row 5 is found before the search could reach Beta at row 1.
TEST_F(WindowInteractionTest, ALetterSelectsTheNextRowWhoseNameStartsWithIt) {
  const char* names[] = {"Alpha", "Beta", "Cello", "Delta", "Echo", "bravo"};
  for (const char* name : names) ops_->SetCellText(ops_->InsertRow(), 0, name);
  ::SetFocus(List());
  SelectRow(3);
  // From the focused row on, ignoring case: Beta lies behind it.
  ::PostMessageW(List(), WM_CHAR, L'B', 1);  // a repeat count of one
  EXPECT_TRUE(Pump([&] { return ops_->SelectedRows() == std::vector<int>{5}; }));
}

// A right click inside the selection keeps rows 1 and 2, and its one choice reaches the handler
// once, as column 3; a right click on row 3 outside it selects row 3 alone.
TEST_F(WindowInteractionTest, RightClickInsideTheSelectionKeepsItOutsideSelectsThatRowAlone) {
  AddRows(4);
  SelectRow(1);
  // The second SelectRow adds to the first, leaving rows 1 and 2 selected with row 2 focused.
  SelectRow(2);  // the focused row
  ::SetFocus(List());
  // The keyboard's menu opens under the focused row, not the first selected one.
  RECT focused{};
  ListView_GetItemRect(List(), 2, &focused, LVIR_BOUNDS);
  SeenMenu byKey = WatchMenu([&] { ::PostMessageW(List(), WM_KEYDOWN, VK_APPS, 0); }, 0);
  ASSERT_TRUE(byKey.shown);
  EXPECT_EQ(byKey.topLeft.y, ToScreen(List(), {0, focused.bottom}).y);

  SeenMenu inside = WatchMenu([&] { RightClick(CellPoint(1, 2)); }, 1);
  ASSERT_TRUE(inside.shown);
  EXPECT_EQ(ops_->SelectedRows(), (std::vector<int>{1, 2}));
  EXPECT_EQ(chosenColumns_, (std::vector<int>{3})) << "one choice for every selected row";
  SeenMenu outside = WatchMenu([&] { RightClick(CellPoint(3, 2)); }, 0);
  ASSERT_TRUE(outside.shown);
  EXPECT_EQ(ops_->SelectedRows(), (std::vector<int>{3}));
}

// The search runs on another thread while holdSearch_ holds it: the button is disabled and
// WM_SETCURSOR over the list sets the busy pointer and returns TRUE; once it ends, the button is
// enabled again and WM_SETCURSOR returns FALSE.
TEST_F(WindowInteractionTest, SearchRunsOffTheUiThreadWithSearchDisabledUntilItEnds) {
  holdSearch_ = true;
  ::SendMessageW(ControlHandle(Control::按钮_搜索), BM_CLICK, 0, 0);
  ASSERT_TRUE(Pump([&] { return searches_ == 1; }));
  EXPECT_NE(searchThread_.load(), ::GetCurrentThreadId());
  EXPECT_TRUE(window_->IsSearching());
  EXPECT_FALSE(::IsWindowEnabled(ControlHandle(Control::按钮_搜索)));
  // A busy pointer over the list.
  EXPECT_TRUE(::SendMessageW(Window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(List()),
                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
  EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_APPSTARTING));
  // A second click while it runs starts nothing.
  ::SendMessageW(Window(), WM_COMMAND, MAKEWPARAM(105, BN_CLICKED),
                 reinterpret_cast<LPARAM>(ControlHandle(Control::按钮_搜索)));
  holdSearch_ = false;
  ASSERT_TRUE(Pump([&] { return !window_->IsSearching(); }));
  // Still one search: the second click message was ignored while the first ran.
  EXPECT_EQ(searches_, 1);
  EXPECT_TRUE(::IsWindowEnabled(ControlHandle(Control::按钮_搜索)));
  EXPECT_FALSE(::SendMessageW(Window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(List()),
                              MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
}

TEST_F(WindowInteractionTest, SearchFromTheButtonLeavesTheKeyboardInTheList) {
  ::SetFocus(ControlHandle(Control::按钮_搜索));
  ::SendMessageW(ControlHandle(Control::按钮_搜索), BM_CLICK, 0, 0);
  ASSERT_TRUE(Pump([&] { return searches_ == 1 && !window_->IsSearching(); }));
  EXPECT_EQ(::GetFocus(), List()) << "a disabled button keeps no focus";
}

// Enter in the keyword box and on the focused search button each start one search, each waited out
// before the next; Enter in the list starts none.
TEST_F(WindowInteractionTest, EnterSearchesFromTheKeywordBoxAndOnTheFocusedButton) {
  int expected = 0;
  for (Control focused : {Control::编辑框_搜索, Control::按钮_搜索}) {
    ::SetFocus(ControlHandle(focused));
    ::PostMessageW(ControlHandle(focused), WM_KEYDOWN, VK_RETURN, 0);
    ++expected;
    ASSERT_TRUE(Pump([&] { return searches_ == expected && !window_->IsSearching(); }));
  }
  // Enter in the list searches nothing.
  ::SetFocus(List());
  ::PostMessageW(List(), WM_KEYDOWN, VK_RETURN, 0);
  Pump([] { return true; });
  EXPECT_EQ(searches_, expected);
}

// Tab from the list moves to the save folder box, the keyword box, the search button and back to
// the list.
TEST_F(WindowInteractionTest, TabGoesListFolderKeywordSearch) {
  ::SetFocus(List());
  const Control order[] = {Control::编辑框_保存, Control::编辑框_搜索, Control::按钮_搜索,
                           Control::超级列表框1};
  for (Control next : order) {
    HWND focus = ::GetFocus();
    ::PostMessageW(focus, WM_KEYDOWN, VK_TAB, 0);
    ASSERT_TRUE(Pump([&] { return ::GetFocus() == ControlHandle(next); }));
  }
}

// The folder browser with the program directory (and so qrvl.ini) in a temporary folder.
class ChangeFolderTest : public WindowInteractionTest {
 protected:
  // The program directory points into a temporary folder, so qrvl.ini is written there; TearDown
  // clears the override before the base teardown.
  void SetUp() override {
    WindowInteractionTest::SetUp();
    OverrideProgramDirectory(FromWide(programDir_.path().wstring()));
  }
  void TearDown() override {
    OverrideProgramDirectory(std::nullopt);
    WindowInteractionTest::TearDown();
  }

  // Opens the browser with a double click on the save-folder box (or `key` pressed on it) and
  // answers it with `button` (IDOK with the folder it opened at typed as the name); true when it
  // showed with the prompt as its caption.
  bool BrowseAndAnswer(int button, UINT key = 0) {
    // With IDOK the typed name is the current save folder, so the folder chosen is the one the
    // browser opened at; the pumps wait for the step and for the main window to be enabled again.
    bool seen = false;
    ModalStep step([&] {
      HWND browser = FindDialog(L"请选择要保存的文件夹");
      if (browser == nullptr || !::IsWindowVisible(browser)) return false;
      seen = true;
      EXPECT_FALSE(::IsWindowEnabled(Window()));  // modal for the main window
      if (button == IDOK) ::SetWindowTextW(NameBox(browser), ToWide(state_.saveFolder).c_str());
      ::PostMessageW(browser, WM_COMMAND, button, 0);
      return true;
    });
    HWND box = ControlHandle(Control::编辑框_保存);
    if (key != 0) {
      ::SetFocus(box);
      ::PostMessageW(box, WM_KEYDOWN, key, 0);
    } else {
      ::PostMessageW(box, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    }
    Pump([&] { return step.Finished(); });
    Pump([&] { return ::IsWindowEnabled(Window()) != FALSE; });
    return seen;
  }
  // The dialog's box for a typed name.
  static HWND NameBox(HWND dialog) {
    // Takes the first child of class Edit; returning FALSE stops the enumeration there.
    HWND found = nullptr;
    ::EnumChildWindows(
        dialog,
        [](HWND child, LPARAM result) -> BOOL {
          wchar_t name[16] = {};
          ::GetClassNameW(child, name, static_cast<int>(std::size(name)));
          if (std::wstring(name) != L"Edit") return TRUE;
          *reinterpret_cast<HWND*>(result) = child;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
  }
  // Sets the state and the box together, as a loaded save folder would show.
  void ShowFolder(const Text& folder) {
    state_.saveFolder = folder;
    ops_->SetControlText(Control::编辑框_保存, folder);
  }
  [[nodiscard]] std::filesystem::path SettingsFile() const {
    return programDir_.path() / "qrvl.ini";
  }

  testing::TempDir programDir_;
};

TEST_F(ChangeFolderTest, ChosenFolderIsShownAndRememberedWithoutATrailingBackslash) {
  const std::filesystem::path songs = programDir_.path() / L"歌曲";
  std::filesystem::create_directory(songs);
  const struct {
    Text start;
    Text chosen;
  } table[] = {{FromWide(songs.wstring()), FromWide(songs.wstring())},
               {"Z:\\", "Z:\\"}};  // a drive root keeps its backslash
  for (const auto& [start, chosen] : table) {
    ShowFolder(start);
    ASSERT_TRUE(BrowseAndAnswer(IDOK));
    EXPECT_EQ(state_.saveFolder, chosen);
    EXPECT_EQ(ops_->GetControlText(Control::编辑框_保存), chosen);
    // The remembered folder is read back from the settings file; "missing" would show a folder
    // that was never written.
    EXPECT_EQ(ReadSetting(SettingsPath(), "a", "a", "missing"), chosen);
  }
}

// Return and Space on the folder box each open the browser, answered with Cancel, and neither
// starts a search; the box's tip names the double click and Return.
TEST_F(ChangeFolderTest, ReturnOrSpaceOnTheBoxBrowsesAsADoubleClickAndItsTipSaysSo) {
  const Text folder = FromWide(programDir_.path().wstring());
  ShowFolder(folder);
  for (UINT key : {VK_RETURN, VK_SPACE}) EXPECT_TRUE(BrowseAndAnswer(IDCANCEL, key)) << key;
  EXPECT_EQ(searches_, 0) << "Return in the folder box does not search";
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = Window();
  tool.uId = reinterpret_cast<UINT_PTR>(ControlHandle(Control::编辑框_保存));
  wchar_t text[80] = {};
  tool.lpszText = text;
  ::SendMessageW(window_->FolderTip(), TTM_GETTEXTW, std::size(text),
                 reinterpret_cast<LPARAM>(&tool));
  EXPECT_STREQ(text, L"双击或按回车键更改保存目录");
}

// A cancelled browser changes neither the state nor the box, and no qrvl.ini is created.
TEST_F(ChangeFolderTest, CancelChangesNeitherFolderNorBoxNorSettings) {
  const Text folder = FromWide(programDir_.path().wstring());
  ShowFolder(folder);
  ASSERT_TRUE(BrowseAndAnswer(IDCANCEL));
  EXPECT_EQ(state_.saveFolder, folder);
  EXPECT_EQ(ops_->GetControlText(Control::编辑框_保存), folder);
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

// A cell cut short gives its whole text as the tip; the short cell in column 1 and the empty cell
// in column 2 give an empty tip.
TEST_F(WindowInteractionTest, CellsCutShortShowTheirTextAsATip) {
  const int row = ops_->InsertRow();
  const Text longName = "一首名字很长很长很长很长很长很长的歌"_gbk;
  const Text address = "http://127.0.0.1:8080/music/file/1/lq.mp3";
  ops_->SetCellText(row, 0, longName);
  ops_->SetCellText(row, 1, "短"_gbk);
  ops_->SetCellText(row, 6, address);
  const HWND tip = window_->Tips().Handle();
  const std::pair<int, std::wstring> table[] = {
      {0, ToWide(longName)}, {1, L""}, {2, L""}, {6, ToWide(address)}};
  for (const auto& [column, expected] : table) {
    const POINT screen = ToScreen(List(), CellPoint(row, column));
    ::SetCursorPos(screen.x, screen.y);
    // The tip asks the list for its text when it is about to show.
    NMTTDISPINFOW request{};
    // The notification the tooltip would send is sent straight to the list, which fills in
    // lpszText for the cell under the cursor.
    request.hdr = {tip, 0, TTN_GETDISPINFOW};
    ::SendMessageW(List(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
    ASSERT_NE(request.lpszText, nullptr);
    EXPECT_EQ(std::wstring(request.lpszText), expected) << column;
  }
}

}  // namespace
}  // namespace qoravel
