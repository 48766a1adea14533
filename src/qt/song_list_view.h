// SongListView: the result list 超级列表框1, a report-style list with full-row selection, grid
// lines and no editing or sorting. A plain click or an arrow selects one row; Ctrl+click,
// Shift+click, Shift+arrows and Ctrl+A select more. A right click first applies the list's own
// selection (a row outside the selection alone, a row inside it keeps it, none on empty space),
// then reports the click; the Menu key, Shift+F10 and a double click on a row report theirs. A cell
// too narrow for its text shows it whole as a tooltip. UI thread only.
#pragma once

#include <QTableWidget>
#include <vector>

namespace qoravel {

class SongListView : public QTableWidget {
  Q_OBJECT

 public:
  explicit SongListView(QWidget* parent = nullptr);

  // 0-based index of the first selected row, or -1.
  [[nodiscard]] int SelectedRow() const;
  // Every selected row, in ascending order.
  [[nodiscard]] std::vector<int> SelectedRows() const;
  // Where a menu for the selected rows opens, on the screen: under the first cell of the current
  // row (the one the keyboard is on) when it is selected, else of the first selected row, scrolled
  // into view first; the list's top-left corner when no row is selected.
  [[nodiscard]] QPoint MenuPointForSelectedRow();

 signals:
  void rightClicked();
  void menuKeyPressed();
  void rowDoubleClicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void CreateColumns();
  // True when the cell's text is wider than the room its column gives it.
  [[nodiscard]] bool IsCutShort(const QModelIndex& index) const;
};

}  // namespace qoravel
