/*
 * Stores a list view's cells in one vector, row after row, and answers the list's owner-data
 * requests from it. Resize sets the row count the list is told, Set and Get index row × columns +
 * column after a bounds check, and FindRow scans the first column for a typed prefix.
 */
#include "win32/owner_data_cells.h"

#include <utility>

namespace qoravel {

void OwnerDataCells::Resize(int rows) {
  if (rows < 0 || rows == rows_) return;
  cells_.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns_));
  rows_ = rows;
  // The list keeps its scroll place; the rows that show are drawn anew at the next paint.
  ListView_SetItemCountEx(list_, rows, LVSICF_NOSCROLL);
}

bool OwnerDataCells::Set(int row, int column, std::wstring text) {
  if (!Holds(row, column)) return false;
  // With 7 columns, row 2 column 3 sits at 2 × 7 + 3 = 17.
  cells_[static_cast<std::size_t>(row) * columns_ + column] = std::move(text);
  return true;
}

const std::wstring& OwnerDataCells::Get(int row, int column) const {
  static const std::wstring kEmpty;
  return Holds(row, column) ? cells_[static_cast<std::size_t>(row) * columns_ + column] : kEmpty;
}

void OwnerDataCells::AnswerDisplayInfo(const NMHDR& request) {
  // The request is the list's to be filled in.
  LVITEMW& item = reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(request)).item;
  if ((item.mask & LVIF_TEXT) != 0 && Holds(item.iItem, item.iSubItem))
    item.pszText = cells_[static_cast<std::size_t>(item.iItem) * columns_ + item.iSubItem].data();
}

int OwnerDataCells::FindRow(const NMHDR& request) const {
  const auto& find = reinterpret_cast<const NMLVFINDITEMW&>(request);
  if ((find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) == 0 || find.lvfi.psz == nullptr ||
      rows_ == 0)
    return -1;
  const std::wstring typed = find.lvfi.psz;
  const int start = find.iStart >= 0 && find.iStart < rows_ ? find.iStart : 0;
  for (int step = 0; step < rows_; ++step) {
    // The search wraps: with 5 rows and a start of 3 it visits 3, 4, 0, 1, 2.
    const int row = (start + step) % rows_;
    const std::wstring& cell = Get(row, 0);
    const bool partial = (find.lvfi.flags & LVFI_PARTIAL) != 0;
    if (cell.size() < typed.size() || (!partial && cell.size() != typed.size())) continue;
    // Only the typed length of the cell is compared, ignoring case in the user's locale.
    if (::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, cell.c_str(),
                         static_cast<int>(typed.size()), typed.c_str(),
                         static_cast<int>(typed.size())) == CSTR_EQUAL)
      return row;
  }
  return -1;
}

}  // namespace qoravel
