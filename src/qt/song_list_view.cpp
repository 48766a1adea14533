#include "qt/song_list_view.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <algorithm>

#include "ui/window_layout.h"

namespace qoravel {

SongListView::SongListView(QWidget* parent) : QTableWidget(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  setShowGrid(true);
  setWordWrap(false);
  setTabKeyNavigation(false);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  verticalHeader()->hide();
  // Rows as tight as a list view's: one line of the list's font.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 4);
  CreateColumns();
}

void SongListView::CreateColumns() {
  setColumnCount(static_cast<int>(std::size(kListColumns)));
  QHeaderView* header = horizontalHeader();
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setSectionsClickable(true);  // header buttons press, but nothing reacts
  header->setHighlightSections(false);
  header->setSortIndicatorShown(false);
  header->setStretchLastSection(false);
  // Only the rows area raises the list's right click.
  header->setContextMenuPolicy(Qt::PreventContextMenu);
  for (int column = 0; column < columnCount(); ++column) {
    setHorizontalHeaderItem(column,
                            new QTableWidgetItem(QString::fromUtf8(kListColumns[column].title)));
    setColumnWidth(column, kListColumns[column].width);
  }
}

int SongListView::SelectedRow() const {
  const std::vector<int> rows = SelectedRows();
  return rows.empty() ? -1 : rows.front();
}

std::vector<int> SongListView::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());  // the model gives them in the order they were selected
  return rows;
}

void SongListView::mousePressEvent(QMouseEvent* event) {
  // A press on empty space clears the selection, as a list view does.
  if (!indexAt(event->position().toPoint()).isValid()) {
    clearSelection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
  QTableWidget::mousePressEvent(event);
}

QPoint SongListView::MenuPointForSelectedRow() {
  const QModelIndex current = currentIndex();
  const bool onCurrent = current.isValid() && selectionModel()->isRowSelected(current.row());
  const int row = onCurrent ? current.row() : SelectedRow();
  if (row < 0) return viewport()->mapToGlobal(QPoint(0, 0));
  const QModelIndex first = model()->index(row, 0);
  scrollTo(first);
  return viewport()->mapToGlobal(visualRect(first).bottomLeft());
}

void SongListView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableWidget::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
    emit rowDoubleClicked();
}

void SongListView::keyPressEvent(QKeyEvent* event) {
  const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
  if (event->key() == Qt::Key_Menu || shiftF10) {
    event->accept();
    emit menuKeyPressed();
    return;
  }
  // With no row selected, the first arrow selects the first row: the list's current row is
  // already the first once it has the focus, and Down would move on to the second.
  const bool arrow = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
  if (arrow && SelectedRow() < 0 && rowCount() > 0 && event->modifiers() == Qt::NoModifier) {
    event->accept();
    selectRow(0);
    return;
  }
  QTableWidget::keyPressEvent(event);
}

void SongListView::contextMenuEvent(QContextMenuEvent* event) {
  // The keyboard's requests are served by keyPressEvent; some platforms send this event as well.
  event->accept();
  if (event->reason() == QContextMenuEvent::Mouse) emit rightClicked();
}

bool SongListView::IsCutShort(const QModelIndex& index) const {
  constexpr int kCellPadding = 8;  // the style's margins on both sides of a cell's text
  const int room = columnWidth(index.column()) - kCellPadding;
  return viewport()->fontMetrics().horizontalAdvance(index.data().toString()) > room;
}

bool SongListView::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QTableWidget::viewportEvent(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const QModelIndex index = indexAt(help->pos());
  if (index.isValid() && IsCutShort(index)) {
    QToolTip::showText(help->globalPos(), index.data().toString(), viewport(), visualRect(index));
  } else {
    QToolTip::hideText();
  }
  return true;
}

}  // namespace qoravel
