// MainWindow: the program's one window, 727 × 311 pixels with its frame plus the download status
// bar beneath the controls, centred on the screen, fixed in size; its controls at their client
// positions and the hidden popup menu 菜单. It only reports what the user does; the handlers are
// bound elsewhere. UI thread only.
#pragma once

#include <QString>
#include <QWidget>
#include <map>

#include "qt/download_status_bar.h"

#ifndef Q_MOC_RUN  // moc cannot read the Chinese control names
#include "ui/window_ops.h"
#endif

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace qoravel {

class DownloadStatusBar;
class SongListView;

inline constexpr int kWindowWidth = 727;  // outer size, frame and caption included
inline constexpr int kWindowHeight = 311 + kStatusBarHeight;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  MainWindow();

  [[nodiscard]] QWidget* ControlWidget(Control control) const;
  [[nodiscard]] SongListView* List() const { return list_; }
  [[nodiscard]] QMenu* PopupMenu() const { return menu_; }
  [[nodiscard]] DownloadStatusBar* Downloads() const { return downloads_; }
  // Edit boxes, labels and the button have a text; the list has none.
  [[nodiscard]] QString ControlText(Control control) const;
  void SetControlText(Control control, const QString& text);
  // Shows 菜单 with its top-left corner at a point on the screen; returns when it closes. The
  // quality items are enabled only where the selected row has an address for them.
  void ShowPopupMenu(QPoint screenPoint);
  // While a search runs: 搜索 disabled (searches do not nest) and a busy cursor over the list.
  void SetSearching(bool searching);
  [[nodiscard]] bool IsSearching() const;
  // 透明标签3 as the window operations ask for it: shown while its shows outnumber its hides, and
  // also while any download runs, so that the first download to end does not hide it.
  void RequestDownloadNotice(bool visible);

 signals:
  void searchClicked();  // 搜索 clicked, or Enter in the keyword box or on 搜索
  void listRightClicked();
  void listMenuKeyPressed();  // the Menu key or Shift+F10 on the list
  void rowDoubleClicked();    // the row is selected by then
  void saveFolderDoubleClicked();
  void firstPainted();                // once, after the window's first frame
  void menuItemChosen(int position);  // 1-5, delivered after the menu has closed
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
  void EnableQualityItems();
  void UpdateDownloadNotice();
  // Asked when the window is closed while downloads run: true to close anyway.
  bool ConfirmCloseDuringDownloads();
  QLabel* AddLabel(Control control, QRect geometry, QColor color);
  QLineEdit* AddEditBox(Control control, QRect geometry);
  // Keeps the outer size at 727 × 311 once the window manager has added its frame.
  void FitToFrame();
  void CenterOnScreen();

  SongListView* list_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QMenu* menu_ = nullptr;
  DownloadStatusBar* downloads_ = nullptr;
  std::map<Control, QWidget*> controls_;
  int noticeRequests_ = 0;  // shows minus hides of 透明标签3
  bool painted_ = false;
};

}  // namespace qoravel
