// SongList: the result list 超级列表框1 over a list view in report mode: seven columns, full-row
// selection of one row or many (Ctrl and Shift with a click or the arrows, Ctrl+A), grid lines,
// no editing or sorting. It keeps the rows' cells itself, and the list view asks for the ones it
// draws: the main window passes the list's notifications here (AnswerNotify) and reads the rest.
// UI thread only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui/window_port.h"
#include "win32/owner_data_cells.h"

namespace qoravel {

class SongList {
 public:
  // Creates the list as a child of `parent` with the given control id; false when it cannot.
  bool Create(HWND parent, int id);
  [[nodiscard]] HWND Handle() const { return list_; }

  // Column widths for a screen of `dpi` dots per inch (96: the widths as given).
  void SetColumnWidths(int dpi);
  [[nodiscard]] int RowCount() const;
  void Clear();
  // Appends a row of empty cells; its index.
  int AppendRow();
  // Appends rows with their cells, drawn once they are all in.
  void AppendRows(const std::vector<RowCells>& rows);
  // Rows and columns outside the list are left alone or read as "".
  void SetCell(int row, int column, const std::wstring& text);
  [[nodiscard]] std::wstring Cell(int row, int column) const;
  // Answers the list's requests for its cells' texts and for the row typed letters start; false
  // for the notifications it leaves to the window.
  bool AnswerNotify(const NMHDR& header, LRESULT& result);
  [[nodiscard]] int SelectedRow() const;                // the first selected row, -1 when none
  [[nodiscard]] std::vector<int> SelectedRows() const;  // ascending
  void SelectAll();
  // Where a menu for the selected rows opens, on the screen: under the first cell of the focused
  // row (the first selected one when the focused row is not selected), which is scrolled into
  // view first; under the header at the list's left edge when no row is selected.
  [[nodiscard]] POINT MenuPointForSelectedRow() const;
  // The cell under a point of the screen, or false on empty space.
  bool CellAt(POINT screenPoint, int& row, int& column) const;
  // True when the cell's text is wider than the room its column gives it.
  [[nodiscard]] bool IsCutShort(int row, int column) const;

 private:
  HWND list_ = nullptr;  // owned by its parent window
  OwnerDataCells cells_{kColumnCount};
};

}  // namespace qoravel
