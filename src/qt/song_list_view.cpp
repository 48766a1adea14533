#include "qt/song_list_view.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>

#include "ui/window_layout.h"

namespace qoravel {

SongListView::SongListView(QWidget* parent) : QTableWidget(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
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
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void SongListView::mousePressEvent(QMouseEvent* event) {
  // A press on empty space clears the selection, as a list view does.
  if (!indexAt(event->position().toPoint()).isValid()) {
    clearSelection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
  QTableWidget::mousePressEvent(event);
}

void SongListView::contextMenuEvent(QContextMenuEvent* event) {
  if (event->reason() != QContextMenuEvent::Mouse) {
    event->ignore();
    return;
  }
  event->accept();
  emit rightClicked();
}

}  // namespace qoravel
