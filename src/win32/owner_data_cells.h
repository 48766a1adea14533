// OwnerDataCells: the cells of a list view in report mode that keeps none itself (LVS_OWNERDATA):
// setting a cell here costs no call into the list, which under Wine took up to half a millisecond
// a cell. The list asks its parent for the cells it draws or is asked for (LVN_GETDISPINFO, also
// behind LVM_GETITEMTEXT) and for the row a typed prefix starts (LVN_ODFINDITEM); the parent
// passes both requests here. UI thread only.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace qoravel {

class OwnerDataCells {
 public:
  explicit OwnerDataCells(int columns) : columns_(columns) {}

  // The list view the cells are shown in, which is told the row count.
  void Attach(HWND list) { list_ = list; }
  [[nodiscard]] int RowCount() const { return rows_; }
  // Drops the rows beyond `rows` or appends rows of empty cells, and tells the list once.
  void Resize(int rows);
  // False, and nothing stored, outside the rows and columns. The list is not redrawn.
  bool Set(int row, int column, std::wstring text);
  // "" outside the rows and columns.
  [[nodiscard]] const std::wstring& Get(int row, int column) const;

  // Answers the list's request for a cell's text; the text lives until the cell changes.
  void AnswerDisplayInfo(const NMHDR& request);
  // Answers the list's search by first letters: the row whose first cell starts with the typed
  // text, ignoring case, from the given row on and round to the top; -1 when none.
  [[nodiscard]] int FindRow(const NMHDR& request) const;

 private:
  [[nodiscard]] bool Holds(int row, int column) const {
    return row >= 0 && row < rows_ && column >= 0 && column < columns_;
  }

  int columns_;
  int rows_ = 0;
  HWND list_ = nullptr;              // owned by its parent window
  std::vector<std::wstring> cells_;  // row after row
};

}  // namespace qoravel
