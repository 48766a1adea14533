// MainWindow: the program's main window, 727 × 311 pixels with its frame plus the download status
// bar beneath the controls, centred on the screen, fixed in size; its controls at their client
// positions, the hidden popup menu 菜单 and the download list's window. It is the Qt port of the
// window core (ui/window_port.h): it shows what the core asks and reports what the user does; what
// happens then is the core's. UI thread only.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <map>

#include "qt/download_status_bar.h"

#ifndef Q_MOC_RUN  // moc cannot read the Chinese control names
#include "ui/window_port.h"
#endif

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace qoravel {

class DownloadListWindow;
class DownloadStatusBar;
class SongListView;

// The outer size, frame and caption included, with the status bar.
inline constexpr int kOuterHeight = kWindowHeight + kStatusBarHeight;

class MainWindow : public QWidget, public WindowPort {
  Q_OBJECT

 public:
  MainWindow();

  [[nodiscard]] QWidget* ControlWidget(Control control) const;
  [[nodiscard]] SongListView* List() const { return list_; }
  [[nodiscard]] QMenu* PopupMenu() const { return menu_; }
  [[nodiscard]] DownloadStatusBar* Downloads() const { return downloads_; }
  [[nodiscard]] qoravel::DownloadListWindow* ListWindow() const { return downloadList_; }
  // Edit boxes, labels and the button have a text; the list has none.
  [[nodiscard]] QString ControlText(Control control) const;
  [[nodiscard]] bool IsSearching() const;  // 搜索 is disabled
  // Asked when the user closes the window: false keeps it open.
  std::function<bool()> mayClose;

  // The port (ui/window_port.h).
  Text GetControlText(Control control) override;
  void SetControlText(Control control, const Text& text) override;
  void SetControlVisible(Control control, bool visible) override;
  std::optional<Control> FocusedControl() override;
  void FocusControl(Control control) override;
  void ClearRows() override;
  int InsertRow() override;
  void AppendRows(const std::vector<RowCells>& rows) override;
  void SetCellText(int row, int column, const Text& text) override;
  Text GetCellText(int row, int column) override;
  int SelectedRow() override;
  std::vector<int> SelectedRows() override;
  DownloadListPort& DownloadListWindow() override;
  CursorPoint CursorPosition() override;
  CursorPoint MenuPointForSelectedRow() override;
  int PopUpMenu(CursorPoint at, const MenuItemsEnabled& enabled) override;
  void SetSearching(bool searching) override;
  void RunMessageBox(const MessageBoxText& box) override;
  // Owned by the main window, so that it stays above it; placed below the boxes already open.
  void OpenMessageBox(const MessageBoxText& box, int cascade,
                      std::function<void()> dismissed) override;
  bool Ask(const Text& question) override;
  Text BrowseForFolder(const Text& prompt, const Text& startFolder) override;
  void CloseWindow() override;
  void ShowDownloadBar(const DownloadBarView& view) override;
  void ShowService(const Text& text, const Text& tip) override;

 signals:
  void searchClicked();  // 搜索 clicked, or Enter in the keyword box or on 搜索
  void listRightClicked();
  void listMenuKeyPressed();   // the Menu key or Shift+F10 on the list
  void rowDoubleClicked();     // the row is selected by then
  void saveFolderActivated();  // a double click, or Return or Space, on the save-folder box
  // Ctrl+J anywhere in the window, or a double click on the status bar.
  void downloadListRequested();
  void firstPainted();  // once, after the window's first frame
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetUpFrame();
  void CreateControls();
  void CreateMenu();
  void CreateStatusBar();
  void CreateDownloadList();
  QLabel* AddLabel(Control control);
  QLineEdit* AddEditBox(Control control);
  // Keeps the outer size at 727 × 311 once the window manager has added its frame.
  void FitToFrame();
  void CenterOnScreen();

  SongListView* list_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QMenu* menu_ = nullptr;
  std::vector<QAction*> menuItems_;  // in the order of kMenuItems, without the separator
  DownloadStatusBar* downloads_ = nullptr;
  std::map<Control, QWidget*> controls_;
  bool painted_ = false;
  qoravel::DownloadListWindow* downloadList_ = nullptr;
};

}  // namespace qoravel
