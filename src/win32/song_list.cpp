/*
 * Builds the song list on an owner-data report list whose cells live in OwnerDataCells. Create
 * attaches the cells to the new list; row changes go through the cells and then invalidate or
 * redraw the list, and AnswerNotify hands the list's LVN_GETDISPINFOW and LVN_ODFINDITEMW requests
 * to the cells. Selection, menu placement, hit testing and width checks read the list view itself.
 */
#include "win32/song_list.h"

#include <commctrl.h>

#include "ui/window_layout.h"
#include "win32/report_list.h"
#include "win32/wide_text.h"

namespace qoravel {
namespace {

// The list asks for the cells it draws (LVS_OWNERDATA): a search's thousands of rows go in
// without the list's work per row and cell.
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT |
                             LVS_SHOWSELALWAYS | LVS_OWNERDATA;
// Double buffering keeps the list from flickering as it repaints.
constexpr DWORD kListExtendedStyle = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER;

}  // namespace

bool SongList::Create(HWND parent, int id) {
  list_ =
      CreateReportList(parent, id, kListStyle, kListExtendedStyle, ReportColumnsOf(kListColumns));
  cells_.Attach(list_);
  return list_ != nullptr;
}

void SongList::SetColumnWidths(int dpi) {
  for (int column = 0; column < kColumnCount; ++column)
    ListView_SetColumnWidth(list_, column, ::MulDiv(kListColumns[column].width, dpi, 96));
}

int SongList::RowCount() const { return cells_.RowCount(); }

void SongList::Clear() {
  cells_.Resize(0);  // the selection and the focus go with the rows
  // The selection mark is reset so no gone row stays the anchor of a Shift selection.
  ListView_SetSelectionMark(list_, -1);
}

int SongList::AppendRow() {
  const int row = RowCount();
  cells_.Resize(row + 1);
  return row;
}

void SongList::AppendRows(const std::vector<RowCells>& rows) {
  if (rows.empty()) return;
  const int first = RowCount();
  // One Resize for the whole batch, so the list is told the row count once.
  cells_.Resize(first + static_cast<int>(rows.size()));
  for (std::size_t index = 0; index < rows.size(); ++index) {
    for (int column = 0; column < kColumnCount; ++column) {
      // Cells from Resize are already empty, so only filled ones are stored.
      if (!rows[index][column].empty())
        cells_.Set(first + static_cast<int>(index), column, ToWide(rows[index][column]));
    }
  }
  ::InvalidateRect(list_, nullptr, FALSE);  // the rows that show ask for their cells
}

void SongList::SetCell(int row, int column, const std::wstring& text) {
  // Only a stored cell redraws its row; out-of-range writes touch nothing.
  if (cells_.Set(row, column, text)) ListView_RedrawItems(list_, row, row);
}

std::wstring SongList::Cell(int row, int column) const { return cells_.Get(row, column); }

bool SongList::AnswerNotify(const NMHDR& header, LRESULT& result) {
  switch (header.code) {
    case LVN_GETDISPINFOW:
      cells_.AnswerDisplayInfo(header);
      result = 0;
      return true;
    case LVN_ODFINDITEMW:
      // The found row, or -1 when none starts with the typed text.
      result = cells_.FindRow(header);
      return true;
    default:
      return false;
  }
}

int SongList::SelectedRow() const { return ListView_GetNextItem(list_, -1, LVNI_SELECTED); }

std::vector<int> SongList::SelectedRows() const {
  std::vector<int> rows;
  // Each call returns the next selected row after the one given, so the rows come out ascending.
  for (int row = SelectedRow(); row >= 0; row = ListView_GetNextItem(list_, row, LVNI_SELECTED))
    rows.push_back(row);
  return rows;
}

// Index -1 applies the state to every row.
void SongList::SelectAll() { ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED); }

POINT SongList::MenuPointForSelectedRow() const {
  const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED | LVNI_SELECTED);
  const int row = focused >= 0 ? focused : SelectedRow();
  POINT point{0, 0};
  if (row < 0) {
    RECT header{};
    ::GetWindowRect(ListView_GetHeader(list_), &header);
    // With no row selected the point is the header's bottom at x 0, in the list's client
    // coordinates.
    point.y = header.bottom - header.top;
  } else {
    // The row is scrolled into view so the point lies on the visible row.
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
  // Empty space yields a negative item, which is reported as no cell.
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
  // A 150-wide text in a 150-pixel column has 138 pixels of room, so it counts as cut short.
  return width > ListView_GetColumnWidth(list_, column) - kCellPadding;
}

}  // namespace qoravel
