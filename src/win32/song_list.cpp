#include "win32/song_list.h"

#include <commctrl.h>

#include "ui/window_layout.h"
#include "win32/report_list.h"
#include "win32/wide_text.h"

namespace qoravel {
namespace {

constexpr DWORD kListStyle =
    WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT | LVS_SHOWSELALWAYS;
constexpr DWORD kListExtendedStyle = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER;

}  // namespace

bool SongList::Create(HWND parent, int id) {
  list_ =
      CreateReportList(parent, id, kListStyle, kListExtendedStyle, ReportColumnsOf(kListColumns));
  return list_ != nullptr;
}

void SongList::SetColumnWidths(int dpi) {
  for (int column = 0; column < kColumnCount; ++column)
    ListView_SetColumnWidth(list_, column, ::MulDiv(kListColumns[column].width, dpi, 96));
}

int SongList::RowCount() const { return ListView_GetItemCount(list_); }

void SongList::Clear() { ListView_DeleteAllItems(list_); }

int SongList::AppendRow() {
  wchar_t empty[] = L"";
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = RowCount();
  item.pszText = empty;
  return static_cast<int>(
      ::SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void SongList::SetCell(int row, int column, const std::wstring& text) {
  if (row < 0 || row >= RowCount() || column < 0 || column >= kColumnCount) return;
  std::wstring copy = text;
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = copy.data();
  ::SendMessageW(list_, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
}

std::wstring SongList::Cell(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= kColumnCount) return {};
  // The list copies at most the buffer's size less one: a text that fills it may be longer.
  std::wstring text(256, L'\0');
  for (;;) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    const auto length = static_cast<std::size_t>(
        ::SendMessageW(list_, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)));
    if (length + 1 < text.size()) {
      text.resize(length);
      return text;
    }
    text.resize(text.size() * 2);
  }
}

int SongList::SelectedRow() const { return ListView_GetNextItem(list_, -1, LVNI_SELECTED); }

std::vector<int> SongList::SelectedRows() const {
  std::vector<int> rows;
  for (int row = SelectedRow(); row >= 0; row = ListView_GetNextItem(list_, row, LVNI_SELECTED))
    rows.push_back(row);
  return rows;
}

void SongList::SelectAll() { ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED); }

POINT SongList::MenuPointForSelectedRow() const {
  const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED | LVNI_SELECTED);
  const int row = focused >= 0 ? focused : SelectedRow();
  POINT point{0, 0};
  if (row < 0) {
    RECT header{};
    ::GetWindowRect(ListView_GetHeader(list_), &header);
    point.y = header.bottom - header.top;
  } else {
    ListView_EnsureVisible(list_, row, FALSE);
    RECT cell{};
    ListView_GetItemRect(list_, row, &cell, LVIR_BOUNDS);
    point = {cell.left, cell.bottom};
  }
  ::ClientToScreen(list_, &point);
  return point;
}

bool SongList::CellAt(POINT screenPoint, int& row, int& column) const {
  LVHITTESTINFO hit{};
  hit.pt = screenPoint;
  ::ScreenToClient(list_, &hit.pt);
  if (ListView_SubItemHitTest(list_, &hit) < 0 || hit.iItem < 0) return false;
  row = hit.iItem;
  column = hit.iSubItem;
  return true;
}

bool SongList::IsCutShort(int row, int column) const {
  constexpr int kCellPadding = 12;  // the list's margins on both sides of a cell's text
  const std::wstring text = Cell(row, column);
  const int width = static_cast<int>(
      ::SendMessageW(list_, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
  return width > ListView_GetColumnWidth(list_, column) - kCellPadding;
}

}  // namespace qoravel
