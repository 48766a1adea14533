/*
 * Checks the main window the fixture builds: the frame's size, centring and style, each control's
 * place, class, text, font and visibility, the styles and colours of the boxes, labels and list,
 * and the list's columns. Other tests drive rows and texts through ops_ and window_ and compare
 * the results with what the live controls and the list view report. Places are given at 96 dots
 * per inch; the last test sends WM_DPICHANGED for 144 and expects places, column widths, the font
 * and the frame scaled by one and a half.
 */
#include "win32/main_window.h"
#include "ui/notice_colour.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "textcore/codepage.h"
#include "win32/wide_text.h"
#include "win32/window_test_support.h"

namespace qoravel {
namespace {

using testing::WindowFixture;

// Adds three readers to the fixture: a control's place in the window's client area, a window's
// style bits and its window class name.
class MainWindowTest : public WindowFixture {
 protected:
  // A control's rectangle in the window's client coordinates: left, top, width, height.
  RECT ClientPlace(HWND control) const {
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT*>(&rect), 2);
    // GetWindowRect gives screen coordinates, which MapWindowPoints with a null source turns into
    // the window's client coordinates as two points; right and bottom then become width and
    // height, so an edit from x 104 to 296 reads as 192 wide.
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
  }
  static LONG_PTR Style(HWND window) { return ::GetWindowLongPtrW(window, GWL_STYLE); }
  static std::wstring ClassName(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return name;
  }
};

TEST_F(MainWindowTest, FrameIsFixedCentredMinimisableWithoutMaximiseOrMenuBar) {
  EXPECT_EQ(WindowText(Window()), L"Qoravel");
  RECT frame{};
  ::GetWindowRect(Window(), &frame);
  // 311 pixels with the frame, or taller where the frame leaves the controls less than they span
  // (to the notice's bottom, 289); then the status bar.
  RECT frameOnly{};
  ::AdjustWindowRectEx(&frameOnly, Style(Window()) & ~WS_VISIBLE, FALSE, 0);
  // AdjustWindowRectEx on an empty client rectangle leaves only the height that the caption and
  // borders of this style add.
  const int frameHeight = frameOnly.bottom - frameOnly.top;
  // The client height is the larger of kWindowHeight and the frame plus 289, so a frame 30 pixels
  // high asks for 319 whenever kWindowHeight is smaller; the download list's height is then added
  // below.
  const int height = std::max(kWindowHeight, frameHeight + 289) + window_->Downloads().Height();
  EXPECT_EQ(frame.right - frame.left, 727);
  EXPECT_EQ(frame.bottom - frame.top, height);
  // Centred by integer halving: on a 1920-pixel screen the left edge is (1920 − 727) / 2 = 596.
  EXPECT_EQ(frame.left, (::GetSystemMetrics(SM_CXSCREEN) - 727) / 2);
  EXPECT_EQ(frame.top, (::GetSystemMetrics(SM_CYSCREEN) - height) / 2);
  const LONG_PTR style = Style(Window());
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_EQ(::GetMenu(Window()), nullptr);
  // A class brush given as a system colour index is stored as the index plus one, so this is the
  // button-face colour.
  EXPECT_EQ(::GetClassLongPtrW(Window(), GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
  EXPECT_EQ(testing::OpenMenuWindow(), nullptr);
}

TEST_F(MainWindowTest, EveryControlHasItsPlaceTextKindAndVisibility) {
  struct Expected {
    Control control;
    RECT place;
    const wchar_t* className;
    const wchar_t* text;
    bool visible;
  };
  // Each place is {left, top, width, height} as ClientPlace returns it; only 透明标签3 starts hidden,
  // and the keyword box starts filled.
  const Expected table[] = {
      {Control::超级列表框1, {5, 5, 707, 227}, L"SysListView32", L"", true},
      {Control::透明标签2, {16, 238, 80, 24}, L"Static", L"下载保存目录：", true},
      {Control::编辑框_保存, {104, 238, 192, 24}, L"Edit", L"", true},
      {Control::透明标签1, {340, 238, 90, 24}, L"Static", L"输入歌曲/歌手：", true},
      {Control::编辑框_搜索, {427, 238, 168, 24}, L"Edit", L"林沐川", true},
      {Control::按钮_搜索, {608, 236, 104, 26}, L"Button", L"搜索", true},
      {Control::透明标签3, {259, 257, 128, 32}, L"Static", L"歌曲下载中，请稍等...", false},
  };
  LOGFONTW guiFont{};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(guiFont), &guiFont);
  for (const Expected& expected : table) {
    SCOPED_TRACE(static_cast<int>(expected.control));
    HWND control = ControlHandle(expected.control);
    const RECT place = ClientPlace(control);
    EXPECT_EQ(place.left, expected.place.left);
    EXPECT_EQ(place.top, expected.place.top);
    EXPECT_EQ(place.right, expected.place.right);
    EXPECT_EQ(place.bottom, expected.place.bottom);
    EXPECT_EQ(ClassName(control), expected.className);
    EXPECT_EQ(WindowText(control), expected.text);
    EXPECT_EQ(::IsWindowVisible(control) != FALSE, expected.visible);
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font),
                 &font);
    EXPECT_STREQ(font.lfFaceName, guiFont.lfFaceName);
    // The GUI font, shrunk where a caption would not fit at its size (win32_window_fit_test).
    EXPECT_EQ(::SendMessageW(control, WM_GETFONT, 0, 0),
              reinterpret_cast<LRESULT>(window_->Font()));
    // lfHeight is negative when it gives the character height, so both heights are compared by
    // magnitude.
    EXPECT_LE(std::abs(font.lfHeight), std::abs(guiFont.lfHeight));
  }
  EXPECT_EQ(ops_->GetControlText(Control::编辑框_搜索), "林沐川"_gbk);
}

TEST_F(MainWindowTest, EditBoxesAreCentredAndUnlimitedAndOnlyTheKeywordIsEditable) {
  for (Control box : {Control::编辑框_保存, Control::编辑框_搜索}) {
    HWND edit = ControlHandle(box);
    EXPECT_TRUE(Style(edit) & ES_CENTER);
    EXPECT_TRUE(Style(edit) & ES_AUTOHSCROLL);
    EXPECT_FALSE(Style(edit) & ES_MULTILINE);
    // An edit control reports 0x7FFFFFFE as its limit once EM_SETLIMITTEXT has been given 0, so at
    // least that means no practical limit on a typed path or keyword.
    EXPECT_GE(::SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
    EXPECT_TRUE(::GetWindowLongPtrW(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  }
  EXPECT_TRUE(Style(ControlHandle(Control::编辑框_保存)) & ES_READONLY);
  EXPECT_FALSE(Style(ControlHandle(Control::编辑框_搜索)) & ES_READONLY);
  EXPECT_FALSE(Style(ControlHandle(Control::按钮_搜索)) & BS_DEFPUSHBUTTON);
}

// The labels in the theme's text colour, the notice in a red readable over the window.
TEST_F(MainWindowTest, LabelsAreTransparentOneLineInTheThemesColourOrARedThatReads) {
  // A memory device context takes the colours the window's WM_CTLCOLORSTATIC handler sets, so the
  // text colour and background mode can be read back afterwards.
  HDC context = ::CreateCompatibleDC(nullptr);
  const HBRUSH face = ::GetSysColorBrush(COLOR_BTNFACE);
  const COLORREF window = ::GetSysColor(COLOR_BTNFACE);
  // The notice's red is derived from the button-face colour, and the test stops unless it reaches
  // a contrast ratio of 4.5 against it.
  const Rgb red = NoticeColour({GetRValue(window), GetGValue(window), GetBValue(window)});
  ASSERT_GE(ContrastRatio(red, {GetRValue(window), GetGValue(window), GetBValue(window)}), 4.5);
  const struct {
    Control label;
    COLORREF color;
  } table[] = {{Control::透明标签1, ::GetSysColor(COLOR_BTNTEXT)},
               {Control::透明标签2, ::GetSysColor(COLOR_BTNTEXT)},
               {Control::透明标签3, RGB(red.red, red.green, red.blue)}};
  for (const auto& [label, color] : table) {
    HWND control = ControlHandle(label);
    // SS_TYPEMASK isolates the static type, which must be left-aligned without word wrap, so a
    // caption stays on one line.
    EXPECT_EQ(Style(control) & SS_TYPEMASK, SS_LEFTNOWORDWRAP);
    EXPECT_TRUE(Style(control) & SS_CENTERIMAGE);  // one line, centred vertically
    const auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(Window(), WM_CTLCOLORSTATIC,
                                                               reinterpret_cast<WPARAM>(context),
                                                               reinterpret_cast<LPARAM>(control)));
    // The window answers with the button-face brush and a transparent background, so each label
    // shows the window's colour behind its text.
    EXPECT_EQ(brush, face);
    EXPECT_EQ(::GetBkMode(context), TRANSPARENT);
    EXPECT_EQ(::GetTextColor(context), color);
  }
  // The read-only box stays black on white.
  const auto brush = reinterpret_cast<HBRUSH>(
      ::SendMessageW(Window(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(context),
                     reinterpret_cast<LPARAM>(ControlHandle(Control::编辑框_保存))));
  // A read-only edit control asks its parent through WM_CTLCOLORSTATIC too, and is expected to get
  // the white stock brush and a white background.
  EXPECT_EQ(brush, ::GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(::GetBkColor(context), RGB(255, 255, 255));
  ::DeleteDC(context);
}

TEST_F(MainWindowTest, ListHasSevenTitledColumnsAndListViewSettings) {
  const LONG_PTR style = Style(List());
  EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_FALSE(style & LVS_SINGLESEL);  // many rows may be selected
  EXPECT_FALSE(style & (LVS_EDITLABELS | LVS_SORTASCENDING | LVS_SORTDESCENDING |
                        LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER));
  EXPECT_TRUE(::GetWindowLongPtrW(List(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  const DWORD extended = ListView_GetExtendedListViewStyle(List());
  EXPECT_TRUE(extended & LVS_EX_FULLROWSELECT);
  EXPECT_TRUE(extended & LVS_EX_GRIDLINES);
  EXPECT_FALSE(extended & LVS_EX_CHECKBOXES);
  EXPECT_EQ(Header_GetItemCount(ListView_GetHeader(List())), kColumnCount);
  const wchar_t* titles[] = {L"歌曲名称",   L"歌手",       L"时间长度",  L"Flac无损音质",
                             L"SQ超品音质", L"HQ高品音质", L"LQ低品音质"};
  // Widths at 96 dots per inch add up to 680, inside the list's 707-pixel width.
  const int widths[] = {150, 100, 70, 90, 90, 90, 90};
  for (int column = 0; column < kColumnCount; ++column) {
    wchar_t title[64] = {};
    LVCOLUMNW header{};
    header.mask = LVCF_TEXT | LVCF_FMT;
    header.pszText = title;
    header.cchTextMax = static_cast<int>(std::size(title));
    ASSERT_TRUE(::SendMessageW(List(), LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&header)));
    EXPECT_STREQ(title, titles[column]);
    EXPECT_EQ(header.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
    EXPECT_EQ(ListView_GetColumnWidth(List(), column), widths[column]);
  }
  EXPECT_EQ(ListView_GetItemCount(List()), 0);
  EXPECT_EQ(ops_->SelectedRow(), -1);
}

TEST_F(MainWindowTest, RowOperationsMatchTheInMemoryWindow) {
  EXPECT_EQ(ops_->InsertRow(), 0);
  EXPECT_EQ(ops_->InsertRow(), 1);
  // A cell of 604 characters with Chinese in the middle checks that neither storing nor reading
  // back cuts or mangles long text.
  const Text longCell = Utf8ToGbk(std::string(300, 'x') + "北岸的灯" + std::string(300, 'y'));
  ops_->SetCellText(1, 0, "北岸的灯"_gbk);
  ops_->SetCellText(1, 6, longCell);
  // Row 5 does not exist and column 7 is past the seven columns 0 to 6: both writes are dropped,
  // as the reads below show.
  ops_->SetCellText(5, 0, "no such row");
  ops_->SetCellText(0, 7, "no such column");
  EXPECT_EQ(ops_->GetCellText(1, 0), "北岸的灯"_gbk);
  EXPECT_EQ(ops_->GetCellText(1, 6), longCell);
  EXPECT_EQ(ops_->GetCellText(0, 0), "");
  EXPECT_EQ(ops_->GetCellText(-1, 0), "");
  EXPECT_EQ(ops_->GetCellText(5, 0), "");
  EXPECT_EQ(ListView_GetItemCount(List()), 2);
  EXPECT_EQ(ops_->SelectedRow(), -1);
  SelectRow(1);
  EXPECT_EQ(ops_->SelectedRow(), 1);
  ops_->ClearRows();
  EXPECT_EQ(ops_->SelectedRow(), -1);
  EXPECT_EQ(ops_->InsertRow(), 0);
}

// What the list view itself answers for a cell, as a screen reader asks it.
std::wstring ListViewCell(HWND list, int row, int column) {
  std::wstring text(1024, L'\0');
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text.data();
  item.cchTextMax = static_cast<int>(text.size());
  // The message returns the number of characters copied, which trims the buffer to the text: "陈一"
  // leaves 2.
  text.resize(static_cast<std::size_t>(
      ::SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item))));
  return text;
}

TEST_F(MainWindowTest, AppendedRowsFollowTheRowsThereAndKeepTheSelection) {
  EXPECT_EQ(ops_->InsertRow(), 0);
  ops_->SetCellText(0, 0, "first"_gbk);
  SelectRow(0);
  RowCells second{};
  second[0] = "北岸的灯"_gbk;
  second[1] = "陈一"_gbk;
  RowCells third{};
  third[6] = "http://h/36";
  window_->AppendRows({second, third});
  ASSERT_EQ(ListView_GetItemCount(List()), 3);
  const struct {
    int row;
    int column;
    const char* text;
  } cells[] = {{0, 0, "first"}, {1, 0, "北岸的灯"}, {1, 1, "陈一"},
               {1, 2, ""},      {2, 0, ""},         {2, 6, "http://h/36"}};
  for (const auto& cell : cells) {
    EXPECT_EQ(ops_->GetCellText(cell.row, cell.column), Utf8ToGbk(cell.text))
        << cell.row << "," << cell.column;
    EXPECT_EQ(ListViewCell(List(), cell.row, cell.column), Utf8ToWide(cell.text))
        << cell.row << "," << cell.column;
  }
  EXPECT_EQ(ops_->SelectedRows(), std::vector<int>{0});
  window_->AppendRows({});
  EXPECT_EQ(ListView_GetItemCount(List()), 3);
  ops_->ClearRows();
  EXPECT_EQ(ListView_GetItemCount(List()), 0);
  EXPECT_EQ(ListViewCell(List(), 0, 0), L"");
  EXPECT_EQ(ops_->SelectedRows(), std::vector<int>{});
}

TEST_F(MainWindowTest, TextsAndVisibilityThroughTheWindowOperations) {
  ops_->SetControlText(Control::编辑框_保存, "D:\\歌曲"_gbk);
  EXPECT_EQ(WindowText(ControlHandle(Control::编辑框_保存)), L"D:\\歌曲");
  ops_->SetControlText(Control::编辑框_搜索, "");
  EXPECT_EQ(ops_->GetControlText(Control::编辑框_搜索), "");
  ::SetWindowTextW(ControlHandle(Control::编辑框_搜索), L"北岸");
  EXPECT_EQ(ops_->GetControlText(Control::编辑框_搜索), "北岸"_gbk);
  ops_->SetControlVisible(Control::透明标签3, true);
  EXPECT_TRUE(::IsWindowVisible(ControlHandle(Control::透明标签3)));
  ops_->SetControlVisible(Control::透明标签3, false);
  EXPECT_FALSE(::IsWindowVisible(ControlHandle(Control::透明标签3)));
}

TEST_F(MainWindowTest, AMonitorOfAnotherDensityScalesPlacesColumnsAndFont) {
  LOGFONTW guiFont{};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(guiFont), &guiFont);
  // Only the suggested corner at 40, 30 is expected to be kept; the size is checked against the
  // window's own sizes scaled.
  const RECT suggested{40, 30, 40 + 1090, 30 + 500};
  ::SendMessageW(Window(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
  const RECT keyword = ClientPlace(ControlHandle(Control::编辑框_搜索));
  // MulDiv scales and rounds: 427 becomes 640.5 before rounding, 238 becomes 357, 168 becomes 252
  // and 24 becomes 36.
  EXPECT_EQ(keyword.left, ::MulDiv(427, 144, 96));
  EXPECT_EQ(keyword.top, ::MulDiv(238, 144, 96));
  EXPECT_EQ(keyword.right, ::MulDiv(168, 144, 96));
  EXPECT_EQ(keyword.bottom, ::MulDiv(24, 144, 96));
  EXPECT_EQ(ListView_GetColumnWidth(List(), 0), ::MulDiv(150, 144, 96));
  LOGFONTW font{};
  ::GetObjectW(
      reinterpret_cast<HFONT>(::SendMessageW(ControlHandle(Control::按钮_搜索), WM_GETFONT, 0, 0)),
      sizeof(font), &font);
  // Scaled once: at most the GUI font's height times 1.5.
  EXPECT_LE(std::abs(font.lfHeight), ::MulDiv(std::abs(guiFont.lfHeight), 144, 96));
  EXPECT_GT(std::abs(font.lfHeight), std::abs(guiFont.lfHeight));
  RECT frame{};
  ::GetWindowRect(Window(), &frame);
  EXPECT_EQ(frame.left, 40);
  EXPECT_EQ(frame.top, 30);
  EXPECT_EQ(frame.right - frame.left, ::MulDiv(727, 144, 96));
  RECT frameOnly{};
  ::AdjustWindowRectEx(&frameOnly, Style(Window()) & ~WS_VISIBLE, FALSE, 0);
  const int frameHeight = frameOnly.bottom - frameOnly.top;
  // The same rule as at 96 dots per inch with both heights scaled: 311 and 289 become 466.5 and
  // 433.5 before rounding.
  EXPECT_EQ(frame.bottom - frame.top,
            std::max(::MulDiv(311, 144, 96), frameHeight + ::MulDiv(289, 144, 96)) +
                window_->Downloads().Height());
}

}  // namespace
}  // namespace qoravel
