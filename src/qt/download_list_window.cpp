#include "qt/download_list_window.h"

#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "qt/qt_text.h"
#include "ui/list_window_place.h"
#include "ui/window_layout.h"

namespace qoravel {
namespace {

// A caption and a close box: the window is fixed in size and comes and goes with the main window.
constexpr Qt::WindowFlags kFrameFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

constexpr Qt::KeyboardModifiers kKeypad = Qt::KeypadModifier;

QRect Geometry(const ListPlace& place) {
  return {place.left, place.top, place.width, place.height};
}

// The keys the list answers itself, without a modifier (Ctrl+Space still toggles a line).
std::optional<ListKey> ListKeyOf(const QKeyEvent& event) {
  if ((event.modifiers() & ~kKeypad) != Qt::NoModifier) return std::nullopt;
  switch (event.key()) {
    case Qt::Key_Space:
      return ListKey::kSpace;
    case Qt::Key_Delete:
      return ListKey::kDelete;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return ListKey::kReturn;
    default:
      return std::nullopt;
  }
}

ScreenRect ScreenRectOf(const QRect& rect) {
  return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

}  // namespace

DownloadListWindow::DownloadListWindow(QWidget* owner) : QWidget(owner, kFrameFlags) {
  setObjectName("下载列表");
  setWindowTitle(QString::fromUtf8(kDownloadListTitle));
  // The main window's font and colours, whatever it is given later.
  setAttribute(Qt::WA_WindowPropagation);
  setFixedSize(kListClientWidth, kListClientHeight);
  CreateList();
  CreateButtons();
}

void DownloadListWindow::CreateList() {
  lines_ = new QTreeWidget(this);
  lines_->setObjectName("下载列表框");
  lines_->setGeometry(Geometry(kListViewPlace));
  lines_->setRootIsDecorated(false);
  lines_->setItemsExpandable(false);
  lines_->setUniformRowHeights(true);  // a changed cell repaints its line and nothing else
  lines_->setAllColumnsShowFocus(true);
  lines_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lines_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lines_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lines_->setSortingEnabled(false);
  lines_->setWordWrap(false);
  lines_->setTabKeyNavigation(false);
  lines_->setColumnCount(kDownloadListColumnCount);
  QStringList titles;
  for (const DownloadListColumn& column : kDownloadListColumns)
    titles << QString::fromUtf8(column.title);
  lines_->setHeaderLabels(titles);
  QHeaderView* header = lines_->header();
  header->setSectionsMovable(false);
  header->setStretchLastSection(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  for (int column = 0; column < kDownloadListColumnCount; ++column)
    lines_->setColumnWidth(column, kDownloadListColumns[column].width);

  connect(lines_, &QTreeWidget::itemSelectionChanged, this, &DownloadListWindow::selectionChanged);
  lines_->installEventFilter(this);
  lines_->viewport()->installEventFilter(this);
}

void DownloadListWindow::CreateButtons() {
  for (int index = 0; index < kListActionCount; ++index) {
    const ListButtonSpec& spec = kListButtons[index];
    // The "&" letter becomes the button's Alt shortcut.
    auto* button = new QPushButton(QString::fromUtf8(spec.caption), this);
    button->setGeometry(Geometry(ListButtonPlace(index)));
    button->setAutoDefault(true);  // Return or Enter presses the focused button, as Space does
    button->setEnabled(false);     // until the core has seen the lines
    connect(button, &QPushButton::clicked, this,
            [this, action = spec.action] { emit buttonClicked(action); });
    buttons_[index] = button;
  }
}

QPushButton* DownloadListWindow::Button(ListAction action) const {
  for (int index = 0; index < kListActionCount; ++index) {
    if (kListButtons[index].action == action) return buttons_[index];
  }
  return nullptr;
}

void DownloadListWindow::ShowListWindow() {
  if (!placed_) {
    PlaceBesideOwner();
    placed_ = true;
  }
  show();
  raise();
  activateWindow();
  lines_->setFocus(Qt::ActiveWindowFocusReason);
}

void DownloadListWindow::HideListWindow() { hide(); }

void DownloadListWindow::PlaceBesideOwner() {
  QWidget* owner = parentWidget();
  if (owner == nullptr || owner->screen() == nullptr) return;
  // Its own frame is known only once shown; the main window's has the same decorations.
  const QWindow* ownerWindow = owner->windowHandle();
  const QMargins frame = ownerWindow != nullptr ? ownerWindow->frameMargins() : QMargins();
  const QSize outer = size().grownBy(frame);
  const CursorPoint place = FirstListWindowPlace(
      ScreenRectOf(owner->frameGeometry()), outer.width(), outer.height(),
      ScreenRectOf(owner->screen()->availableGeometry()), kListBesideGap, kBoxCascadeStep);
  move(place.x, place.y);
}

void DownloadListWindow::SetLineCount(int count) {
  // The core updates the buttons once the lines are in; lines dropped while selected are no
  // choice of the user's.
  const QSignalBlocker quiet(lines_);
  count = std::max(count, 0);
  const int now = lines_->topLevelItemCount();
  if (count > now) {
    QList<QTreeWidgetItem*> added;
    added.reserve(count - now);
    for (int line = now; line < count; ++line) added.append(new QTreeWidgetItem);
    lines_->addTopLevelItems(added);
  }
  for (int line = now - 1; line >= count; --line) delete lines_->takeTopLevelItem(line);
}

void DownloadListWindow::SetLineCell(int line, int column, const Text& text) {
  if (column < 0 || column >= kDownloadListColumnCount) return;
  if (QTreeWidgetItem* item = lines_->topLevelItem(line)) item->setText(column, ToQString(text));
}

std::vector<int> DownloadListWindow::SelectedLines() {
  std::vector<int> lines;
  for (const QModelIndex& index : lines_->selectionModel()->selectedRows())
    lines.push_back(index.row());
  std::sort(lines.begin(), lines.end());
  return lines;
}

void DownloadListWindow::ClearLineSelection() {
  const QSignalBlocker quiet(lines_);
  lines_->clearSelection();
}

void DownloadListWindow::EnableButtons(const ListButtonsEnabled& enabled) {
  for (int index = 0; index < kListActionCount; ++index)
    buttons_[index]->setEnabled(enabled[index]);
}

void DownloadListWindow::OpenFolder(const Text& folder) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(folder)));
}

bool DownloadListWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lines_ && event->type() == QEvent::KeyPress) {
    if (const std::optional<ListKey> key = ListKeyOf(*static_cast<QKeyEvent*>(event))) {
      emit keyPressed(*key);
      return true;
    }
  }
  if (watched == lines_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    const auto* click = static_cast<QMouseEvent*>(event);
    // The first click of the two has selected the line.
    if (click->button() == Qt::LeftButton && lines_->itemAt(click->position().toPoint()) != nullptr)
      emit lineActivated();
  }
  return QWidget::eventFilter(watched, event);
}

void DownloadListWindow::keyPressEvent(QKeyEvent* event) {
  // Escape from wherever the focus is: neither the list nor a button keeps it.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    emit keyPressed(ListKey::kEscape);
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace qoravel
