#include "qt/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <utility>

#include "qt/song_list_view.h"
#include "ui/window_layout.h"

namespace qoravel {
namespace {

constexpr Qt::WindowFlags kFrameFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                        Qt::WindowCloseButtonHint;

// The first caption of a control, or "" for those that start empty.
const char* Caption(Control control) {
  for (const ControlCaption& caption : kControlCaptions) {
    if (caption.control == control) return caption.text;
  }
  return "";
}

// Object names are the control names, so that tests and tools can find each control.
constexpr std::pair<Control, const char*> kControlNames[] = {
    {Control::超级列表框1, "超级列表框1"}, {Control::透明标签2, "透明标签2"},
    {Control::编辑框_保存, "编辑框_保存"}, {Control::透明标签1, "透明标签1"},
    {Control::编辑框_搜索, "编辑框_搜索"}, {Control::按钮_搜索, "按钮_搜索"},
    {Control::透明标签3, "透明标签3"},
};

}  // namespace

MainWindow::MainWindow() : QWidget(nullptr, kFrameFlags) {
  SetUpFrame();
  CreateControls();
  CreateMenu();
  CreateStatusBar();
  CenterOnScreen();
}

void MainWindow::SetUpFrame() {
  setWindowTitle("Qoravel");
  QPalette background = palette();
  background.setColor(QPalette::Window, background.color(QPalette::Button));
  setPalette(background);
  setAutoFillBackground(true);
  setFixedSize(kWindowWidth, kWindowHeight);
}

void MainWindow::CreateControls() {
  list_ = new SongListView(this);
  list_->setGeometry(5, 5, 707, 227);
  controls_[Control::超级列表框1] = list_;
  connect(list_, &SongListView::rightClicked, this, &MainWindow::listRightClicked);
  connect(list_, &SongListView::menuKeyPressed, this, &MainWindow::listMenuKeyPressed);
  connect(list_, &SongListView::rowDoubleClicked, this, &MainWindow::rowDoubleClicked);

  AddLabel(Control::透明标签2, {16, 238, 80, 24}, Qt::black);
  // The folder is chosen through the browser only: the box can be read and copied, and a double
  // click on it opens the browser.
  QLineEdit* folderBox = AddEditBox(Control::编辑框_保存, {104, 238, 192, 24});
  folderBox->setReadOnly(true);
  folderBox->installEventFilter(this);
  AddLabel(Control::透明标签1, {340, 238, 90, 24}, Qt::black);
  QLineEdit* keywordBox = AddEditBox(Control::编辑框_搜索, {427, 238, 168, 24});

  searchButton_ = new QPushButton(QString::fromUtf8(Caption(Control::按钮_搜索)), this);
  searchButton_->setGeometry(608, 236, 104, 26);
  searchButton_->setAutoDefault(false);
  searchButton_->setDefault(false);
  controls_[Control::按钮_搜索] = searchButton_;
  connect(searchButton_, &QPushButton::clicked, this, &MainWindow::searchClicked);
  // Enter searches from the keyword box and on the focused button; click() does nothing while
  // the button is disabled.
  connect(keywordBox, &QLineEdit::returnPressed, searchButton_, &QPushButton::click);
  searchButton_->installEventFilter(this);

  QLabel* notice = AddLabel(Control::透明标签3, {259, 257, 128, 32}, QColor(255, 0, 0));
  notice->hide();

  for (auto [control, name] : kControlNames) controls_.at(control)->setObjectName(name);
}

QLabel* MainWindow::AddLabel(Control control, QRect geometry, QColor color) {
  auto* label = new QLabel(QString::fromUtf8(Caption(control)), this);
  label->setGeometry(geometry);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setAutoFillBackground(false);  // the window shows through
  // Clicks on a label reach what lies beneath it (透明标签3 overlaps the edit boxes' edges).
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  QPalette textColor = label->palette();
  textColor.setColor(QPalette::WindowText, color);
  label->setPalette(textColor);
  controls_[control] = label;
  return label;
}

QLineEdit* MainWindow::AddEditBox(Control control, QRect geometry) {
  auto* box = new QLineEdit(QString::fromUtf8(Caption(control)), this);
  box->setGeometry(geometry);
  box->setAlignment(Qt::AlignCenter);
  box->setMaxLength(std::numeric_limits<int>::max());
  QPalette colors = box->palette();
  colors.setColor(QPalette::Base, Qt::white);
  colors.setColor(QPalette::Text, Qt::black);
  box->setPalette(colors);
  controls_[control] = box;
  return box;
}

void MainWindow::CreateMenu() {
  menu_ = new QMenu(QString::fromUtf8("菜单"), this);
  menu_->setObjectName("菜单");
  int position = 0;
  for (const char* text : kMenuItems) {
    QAction* item = menu_->addAction(QString::fromUtf8(text));
    ++position;
    // Queued: the item's handler runs once ShowPopupMenu has returned.
    connect(
        item, &QAction::triggered, this, [this, position] { emit menuItemChosen(position); },
        Qt::QueuedConnection);
  }
}

QWidget* MainWindow::ControlWidget(Control control) const { return controls_.at(control); }

QString MainWindow::ControlText(Control control) const {
  QWidget* widget = ControlWidget(control);
  if (auto* box = qobject_cast<QLineEdit*>(widget)) return box->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
  return {};
}

void MainWindow::SetControlText(Control control, const QString& text) {
  QWidget* widget = ControlWidget(control);
  if (auto* box = qobject_cast<QLineEdit*>(widget)) {
    box->setText(text);
    box->setCursorPosition(0);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    button->setText(text);
  }
}

void MainWindow::CreateStatusBar() {
  downloads_ = new DownloadStatusBar(this);
  downloads_->setObjectName("下载状态栏");
  downloads_->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
  connect(downloads_, &DownloadStatusBar::runningCountChanged, this,
          &MainWindow::UpdateDownloadNotice);
}

void MainWindow::ShowPopupMenu(QPoint screenPoint) {
  EnableQualityItems();
  menu_->exec(screenPoint);
}

void MainWindow::EnableQualityItems() {
  const int row = list_->SelectedRow();
  const QList<QAction*> items = menu_->actions();
  for (int position = 1; position < kChangeFolderItem; ++position) {
    const QTableWidgetItem* cell =
        row < 0 ? nullptr : list_->item(row, QualityColumnOfItem(position));
    items.at(position - 1)->setEnabled(cell != nullptr && !cell->text().isEmpty());
  }
}

void MainWindow::SetSearching(bool searching) {
  searchButton_->setEnabled(!searching);
  if (searching) {
    list_->setCursor(Qt::BusyCursor);
  } else {
    list_->unsetCursor();
  }
}

bool MainWindow::IsSearching() const { return !searchButton_->isEnabled(); }

void MainWindow::RequestDownloadNotice(bool visible) {
  noticeRequests_ = std::max(0, noticeRequests_ + (visible ? 1 : -1));
  UpdateDownloadNotice();
}

void MainWindow::UpdateDownloadNotice() {
  ControlWidget(Control::透明标签3)
      ->setVisible(noticeRequests_ > 0 || downloads_->RunningCount() > 0);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (downloads_->RunningCount() > 0 && !ConfirmCloseDuringDownloads()) {
    event->ignore();
    return;
  }
  emit closed();
  QWidget::closeEvent(event);
}

bool MainWindow::ConfirmCloseDuringDownloads() {
  QMessageBox question(QMessageBox::Question, QString::fromUtf8("信息："),
                       QString::fromUtf8("下载尚未完成，确定退出吗？"),
                       QMessageBox::Yes | QMessageBox::No, this);
  question.setDefaultButton(QMessageBox::No);
  return question.exec() == QMessageBox::Yes;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == searchButton_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      searchButton_->click();
      return true;
    }
  }
  if (watched == ControlWidget(Control::编辑框_保存) &&
      event->type() == QEvent::MouseButtonDblClick) {
    emit saveFolderDoubleClicked();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (painted_) return;
  painted_ = true;
  // Queued: the frame is flushed to the screen once the paint returns.
  QTimer::singleShot(0, this, &MainWindow::firstPainted);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  downloads_->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
}

bool MainWindow::event(QEvent* event) {
  bool handled = QWidget::event(event);
  // The window manager's frame becomes known only once the window is shown and placed.
  if (event->type() == QEvent::Show || event->type() == QEvent::Move) FitToFrame();
  return handled;
}

void MainWindow::FitToFrame() {
  const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  const QSize client(kWindowWidth - frame.left() - frame.right(),
                     kWindowHeight - frame.top() - frame.bottom());
  if (client == size() && client == minimumSize() && client == maximumSize()) return;
  setFixedSize(client);
  CenterOnScreen();
}

void MainWindow::CenterOnScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  move(area.x() + (area.width() - kWindowWidth) / 2,
       area.y() + (area.height() - kWindowHeight) / 2);
}

}  // namespace qoravel
