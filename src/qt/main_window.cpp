/*
 * Builds the fixed-size main window from the layout table and implements the window port on Qt
 * widgets. Control text, focus and visibility go through a map from each Control to its widget,
 * rows through the song list view, and menus, message boxes and the folder browser through
 * blocking or non-modal Qt calls. The constructor sets the font first, then creates controls,
 * menu, status bar and download list in that order, since later steps use what earlier ones made.
 * User actions leave as signals, and once shown the window refits its size to the frame the window
 * manager adds.
 */
#include "qt/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <utility>

#include "qt/download_list_window.h"
#include "qt/fitted_font.h"
#include "qt/folder_browser.h"
#include "qt/message_box.h"
#include "qt/qt_text.h"
#include "qt/song_list_view.h"
#include "ui/client_height.h"
#include "ui/notice_colour.h"
#include "ui/window_layout.h"

namespace qoravel {
namespace {

// CustomizeWindowHint replaces the default decorations with the hints listed, so the frame has a
// title, system menu, minimise and close buttons but no maximise button.
constexpr Qt::WindowFlags kFrameFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                        Qt::WindowCloseButtonHint;

// Turns a control's place from the layout table into the client rectangle that setGeometry takes.
QRect Geometry(Control control) {
  const ControlPlace place = PlaceOf(control);
  return {place.left, place.top, place.width, place.height};
}

// Object names are the control names, so that tests and tools can find each control.
constexpr std::pair<Control, const char*> kControlNames[] = {
    {Control::超级列表框1, "超级列表框1"}, {Control::透明标签2, "透明标签2"},
    {Control::编辑框_保存, "编辑框_保存"}, {Control::透明标签1, "透明标签1"},
    {Control::编辑框_搜索, "编辑框_搜索"}, {Control::按钮_搜索, "按钮_搜索"},
    {Control::透明标签3, "透明标签3"},
};

// A double click on the save-folder box, or Return, Enter or Space while it has the focus.
bool ActivatesFolderBox(const QEvent& event) {
  if (event.type() == QEvent::MouseButtonDblClick) return true;
  if (event.type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent&>(event).key();
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

}  // namespace

MainWindow::MainWindow() : QWidget(nullptr, kFrameFlags) {
  SetUpFrame();
  CreateControls();
  CreateMenu();
  CreateStatusBar();
  CreateDownloadList();
  CenterOnScreen();
}

void MainWindow::SetUpFrame() {
  setWindowTitle("Qoravel");
  QPalette background = palette();
  // The window's background takes the current palette's button colour.
  background.setColor(QPalette::Window, background.color(QPalette::Button));
  setPalette(background);
  setAutoFillBackground(true);
  // The outer size for now; FitToFrame narrows it to the client size once the frame margins are
  // known.
  setFixedSize(kWindowWidth, kOuterHeight);
  // The desktop's font, smaller where a caption would not fit its control at that size; the
  // controls created next take it.
  setFont(FittedFont(QApplication::font(), *style()));
}

void MainWindow::CreateControls() {
  list_ = new SongListView(this);
  list_->setGeometry(Geometry(Control::超级列表框1));
  controls_[Control::超级列表框1] = list_;
  connect(list_, &SongListView::rightClicked, this, &MainWindow::listRightClicked);
  connect(list_, &SongListView::menuKeyPressed, this, &MainWindow::listMenuKeyPressed);
  connect(list_, &SongListView::rowDoubleClicked, this, &MainWindow::rowDoubleClicked);

  AddLabel(Control::透明标签2);
  // The folder is chosen through the browser only: the box can be read and copied, and a double
  // click on it opens the browser.
  QLineEdit* folderBox = AddEditBox(Control::编辑框_保存);
  folderBox->setReadOnly(true);
  folderBox->setToolTip(QString::fromUtf8(kSaveFolderTip));
  // Its double clicks and keys reach eventFilter, which turns them into saveFolderActivated.
  folderBox->installEventFilter(this);
  AddLabel(Control::透明标签1);
  QLineEdit* keywordBox = AddEditBox(Control::编辑框_搜索);

  searchButton_ = new QPushButton(QString::fromUtf8(CaptionOf(Control::按钮_搜索)), this);
  searchButton_->setGeometry(Geometry(Control::按钮_搜索));
  // Neither default nor auto-default; Return on the focused button becomes a click through
  // eventFilter instead.
  searchButton_->setAutoDefault(false);
  searchButton_->setDefault(false);
  controls_[Control::按钮_搜索] = searchButton_;
  connect(searchButton_, &QPushButton::clicked, this, &MainWindow::searchClicked);
  // Enter searches from the keyword box and on the focused button; click() does nothing while
  // the button is disabled.
  connect(keywordBox, &QLineEdit::returnPressed, searchButton_, &QPushButton::click);
  searchButton_->installEventFilter(this);

  // The notice's red, readable over the window in a light or a dark theme.
  const QColor background = palette().color(QPalette::Window);
  const Rgb red = NoticeColour({background.red(), background.green(), background.blue()});
  QLabel* notice = AddLabel(Control::透明标签3);
  QPalette noticeColour = notice->palette();
  noticeColour.setColor(QPalette::WindowText, QColor(red.red, red.green, red.blue));
  notice->setPalette(noticeColour);
  // Hidden until the core shows it through SetControlVisible.
  notice->hide();

  // at() throws for a control missing from controls_; every name in kControlNames was registered
  // above.
  for (auto [control, name] : kControlNames) controls_.at(control)->setObjectName(name);
}

QLabel* MainWindow::AddLabel(Control control) {
  auto* label = new QLabel(QString::fromUtf8(CaptionOf(control)), this);
  label->setGeometry(Geometry(control));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setAutoFillBackground(false);  // the window shows through
  // Clicks on a label reach what lies beneath it (透明标签3 overlaps the edit boxes' edges).
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The palette's own text colour: black in a light theme, light in a dark one.
  controls_[control] = label;
  return label;
}

// Edit boxes start with their layout caption as text, centred, in black on white whatever the
// theme.
QLineEdit* MainWindow::AddEditBox(Control control) {
  auto* box = new QLineEdit(QString::fromUtf8(CaptionOf(control)), this);
  box->setGeometry(Geometry(control));
  box->setAlignment(Qt::AlignCenter);
  // QLineEdit cuts text at 32767 characters by default; long paths and addresses must come back
  // whole.
  box->setMaxLength(std::numeric_limits<int>::max());
  QPalette colors = box->palette();
  colors.setColor(QPalette::Base, Qt::white);
  colors.setColor(QPalette::Text, Qt::black);
  box->setPalette(colors);
  controls_[control] = box;
  return box;
}

// Items are numbered from 1 and the separator goes before the item whose number equals
// kMenuSeparatorBefore, e.g. before the third item for a value of 3. menuItems_ holds only real
// items, so its index i is item i + 1.
void MainWindow::CreateMenu() {
  menu_ = new QMenu(QString::fromUtf8("菜单"), this);
  menu_->setObjectName("菜单");
  int position = 0;
  for (const char* text : kMenuItems) {
    if (++position == kMenuSeparatorBefore) menu_->addSeparator();
    menuItems_.push_back(menu_->addAction(QString::fromUtf8(text)));
  }
}

// at() throws std::out_of_range for a control never added; CreateControls adds all seven.
QWidget* MainWindow::ControlWidget(Control control) const { return controls_.at(control); }

// The list matches none of the casts and yields an empty string.
QString MainWindow::ControlText(Control control) const {
  QWidget* widget = ControlWidget(control);
  if (auto* box = qobject_cast<QLineEdit*>(widget)) return box->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
  return {};
}

Text MainWindow::GetControlText(Control control) { return FromQString(ControlText(control)); }

void MainWindow::SetControlText(Control control, const Text& text) {
  QWidget* widget = ControlWidget(control);
  if (auto* box = qobject_cast<QLineEdit*>(widget)) {
    box->setText(ToQString(text));
    // The cursor goes to the start so that a long text shows its beginning rather than its end.
    box->setCursorPosition(0);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(ToQString(text));
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    button->setText(ToQString(text));
  }
}

void MainWindow::SetControlVisible(Control control, bool visible) {
  ControlWidget(control)->setVisible(visible);
}

// Compares the application's focus widget with each registered control; focus anywhere else, or on
// no widget, gives nullopt.
std::optional<Control> MainWindow::FocusedControl() {
  QWidget* focus = QApplication::focusWidget();
  for (const auto& [control, widget] : controls_) {
    if (widget == focus) return control;
  }
  return std::nullopt;
}

void MainWindow::FocusControl(Control control) {
  QWidget* widget = ControlWidget(control);
  widget->setFocus(Qt::OtherFocusReason);
  // Selecting an edit box's whole text lets typing replace it.
  if (auto* box = qobject_cast<QLineEdit*>(widget)) box->selectAll();
}

void MainWindow::ClearRows() { list_->setRowCount(0); }

// Appends at the end and returns the new row's index, e.g. 2 on a list of two rows, or -1 when the
// row count did not grow.
int MainWindow::InsertRow() {
  const int count = list_->rowCount();
  list_->insertRow(count);
  return list_->rowCount() == count + 1 ? count : -1;
}

void MainWindow::AppendRows(const std::vector<RowCells>& rows) {
  // One change of the row count and no repaint until every cell is in.
  list_->setUpdatesEnabled(false);
  const int first = list_->rowCount();
  list_->setRowCount(first + static_cast<int>(rows.size()));
  for (int index = 0; index < static_cast<int>(rows.size()); ++index) {
    for (int column = 0; column < kColumnCount; ++column) {
      // Empty cells get no item; GetCellText reads a missing item as an empty string.
      if (!rows[index][column].empty()) SetCellText(first + index, column, rows[index][column]);
    }
  }
  list_->setUpdatesEnabled(true);
}

void MainWindow::SetCellText(int row, int column, const Text& text) {
  // Rows or columns out of range are ignored without a report, matching GetCellText's empty answer
  // for them.
  if (row < 0 || row >= list_->rowCount() || column < 0 || column >= list_->columnCount()) return;
  // An existing item only has its text replaced.
  if (QTableWidgetItem* item = list_->item(row, column)) {
    item->setText(ToQString(text));
    return;
  }
  auto* item = new QTableWidgetItem(ToQString(text));
  // Selectable and enabled but not editable.
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  list_->setItem(row, column, item);
}

Text MainWindow::GetCellText(int row, int column) {
  if (row < 0 || row >= list_->rowCount() || column < 0 || column >= list_->columnCount())
    return {};
  const QTableWidgetItem* item = list_->item(row, column);
  return item != nullptr ? FromQString(item->text()) : Text();
}

int MainWindow::SelectedRow() { return list_->SelectedRow(); }

std::vector<int> MainWindow::SelectedRows() { return list_->SelectedRows(); }

CursorPoint MainWindow::CursorPosition() {
  const QPoint position = QCursor::pos();
  return {position.x(), position.y()};
}

CursorPoint MainWindow::MenuPointForSelectedRow() {
  const QPoint point = list_->MenuPointForSelectedRow();
  return {point.x(), point.y()};
}

// enabled[i] governs item i + 1. exec() blocks in a nested event loop until the menu closes. The
// result is the chosen item's number from 1, e.g. 3 for the third item, or 0 when the menu is
// dismissed.
int MainWindow::PopUpMenu(CursorPoint at, const MenuItemsEnabled& enabled) {
  for (int index = 0; index < kMenuItemCount; ++index)
    menuItems_[index]->setEnabled(enabled[index]);
  QAction* chosen = menu_->exec(QPoint(at.x, at.y));
  const auto found = std::find(menuItems_.begin(), menuItems_.end(), chosen);
  return found == menuItems_.end() ? 0 : static_cast<int>(found - menuItems_.begin()) + 1;
}

void MainWindow::RunMessageBox(const MessageBoxText& text) {
  // Owned by the main window, so that it stays above it.
  std::unique_ptr<QMessageBox> box(NewMessageBox(text));
  // setParent with only a parent would reset the window flags and embed the box as a child widget;
  // passing its own flags keeps it a separate dialog window.
  box->setParent(this, box->windowFlags());
  box->exec();
}

void MainWindow::OpenMessageBox(const MessageBoxText& text, int cascade,
                                std::function<void()> dismissed) {
  QMessageBox* box = NewMessageBox(text);
  box->setParent(this, box->windowFlags());
  box->adjustSize();
  // The top-left that puts the box's centre on the window's centre, then shifted right and down by
  // cascade steps, e.g. cascade 2 moves it 2 × kBoxCascadeStep pixels on each axis.
  const QPoint centre = geometry().center() - box->rect().center();
  box->move(centre + QPoint(cascade, cascade) * kBoxCascadeStep);
  box->setWindowModality(Qt::NonModal);
  // Qt deletes the box once it closes, so nothing else holds it; `dismissed` runs from its
  // finished signal.
  box->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(box, &QMessageBox::finished, [dismissed] { dismissed(); });
  box->show();
}

bool MainWindow::Ask(const Text& text) {
  QMessageBox question(QMessageBox::Question, QString::fromUtf8("信息："), ToQString(text),
                       QMessageBox::Yes | QMessageBox::No, this);
  // No is the default button, so Return without a choice answers false.
  question.setDefaultButton(QMessageBox::No);
  return question.exec() == QMessageBox::Yes;
}

Text MainWindow::BrowseForFolder(const Text& prompt, const Text& startFolder) {
  // Qualified to reach the free function rather than this member, which would call itself.
  return qoravel::BrowseForFolder(prompt, startFolder);
}

void MainWindow::CloseWindow() { close(); }

void MainWindow::ShowDownloadBar(const DownloadBarView& view) { downloads_->Show(view); }

void MainWindow::ShowService(const Text& text, const Text& tip) {
  downloads_->ShowService(ToQString(text), ToQString(tip));
}

// height() is still the fixed outer height set in SetUpFrame; resizeEvent moves the bar when
// FitToFrame changes the size.
void MainWindow::CreateStatusBar() {
  downloads_ = new DownloadStatusBar(this);
  downloads_->setObjectName("下载状态栏");
  downloads_->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
}

// The status bar must already exist, as its signal is connected here. The shortcut keeps Qt's
// default window context, so Ctrl+J works while any widget of this window has focus.
void MainWindow::CreateDownloadList() {
  downloadList_ = new qoravel::DownloadListWindow(this);
  connect(downloads_, &DownloadStatusBar::doubleClicked, this, &MainWindow::downloadListRequested);
  auto* open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_J), this);
  connect(open, &QShortcut::activated, this, &MainWindow::downloadListRequested);
}

DownloadListPort& MainWindow::DownloadListWindow() { return *downloadList_; }

// The disabled button is the only record of a search in progress. IsSearching reads it back, and
// click() does nothing on a disabled button, so Enter in the keyword box cannot start a second
// search.
void MainWindow::SetSearching(bool searching) {
  searchButton_->setEnabled(!searching);
  if (searching) {
    list_->setCursor(Qt::BusyCursor);
  } else {
    list_->unsetCursor();
  }
}

bool MainWindow::IsSearching() const { return !searchButton_->isEnabled(); }

void MainWindow::closeEvent(QCloseEvent* event) {
  // An empty mayClose lets the window close.
  if (mayClose && !mayClose()) {
    event->ignore();
    return;
  }
  // Emitted only when the close goes ahead.
  emit closed();
  downloadList_->hide();  // it belongs to this window
  QWidget::closeEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Return and Enter on 搜索 are swallowed and turned into a click; other keys take the button's own
  // path.
  if (watched == searchButton_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      searchButton_->click();
      return true;
    }
  }
  // Returning true keeps the box from handling the double click or key itself.
  if (watched == ControlWidget(Control::编辑框_保存) && ActivatesFolderBox(*event)) {
    emit saveFolderActivated();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // painted_ makes firstPainted fire once, however many paints follow.
  if (painted_) return;
  painted_ = true;
  // Queued: the frame is flushed to the screen once the paint returns.
  QTimer::singleShot(0, this, &MainWindow::firstPainted);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Keeps the status bar across the full width at the bottom after each size change.
  downloads_->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
}

bool MainWindow::event(QEvent* event) {
  bool handled = QWidget::event(event);
  // The window manager's frame becomes known only once the window is shown and placed.
  if (event->type() == QEvent::Show || event->type() == QEvent::Move) FitToFrame();
  return handled;
}

void MainWindow::FitToFrame() {
  // Without a native window yet, no frame margins are assumed.
  const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  // The client width is the outer width less the side frames, e.g. 727 − 1 − 1 = 725 with
  // one-pixel sides. The height is ClientHeightAboveStatusBar for the frame's vertical total, plus
  // the status bar.
  const QSize client(
      kWindowWidth - frame.left() - frame.right(),
      ClientHeightAboveStatusBar(frame.top() + frame.bottom(), 96) + kStatusBarHeight);
  // Returns once the size is already fixed at that value, because CenterOnScreen's move raises
  // another Move event that would otherwise repeat the resize.
  if (client == size() && client == minimumSize() && client == maximumSize()) return;
  setFixedSize(client);
  CenterOnScreen();
}

void MainWindow::CenterOnScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  // With no primary screen the window stays where it is.
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  // For a top-level window move() places the frame, so the outer size is what gets centred, e.g. x
  // = (1920 − 727) / 2 = 596 on a 1920-pixel-wide screen.
  move(area.x() + (area.width() - kWindowWidth) / 2, area.y() + (area.height() - kOuterHeight) / 2);
}

}  // namespace qoravel
