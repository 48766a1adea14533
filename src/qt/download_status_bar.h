// DownloadStatusBar: the strip under the main window's controls, drawing what the window core's
// DownloadBar shows: an entry per shown download (the song, a bar and its progress text) and the
// number of downloads running; while none runs, the service the window talks to. UI thread only.
#pragma once

#include <QStatusBar>
#include <map>

#ifndef Q_MOC_RUN
#include "ui/window_port.h"
#endif

class QLabel;
class QProgressBar;

namespace qoravel {

inline constexpr int kStatusBarHeight = 22;

class DownloadStatusBar : public QStatusBar {
  Q_OBJECT

 public:
  explicit DownloadStatusBar(QWidget* parent = nullptr);

  void Show(const DownloadBarView& view);
  [[nodiscard]] int RunningCount() const { return running_; }
  // The service at the bar's right end while no download runs, with its tooltip.
  void ShowService(const QString& text, const QString& tip);

 signals:
  void doubleClicked();  // anywhere on the bar, its entries included

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    QWidget* box = nullptr;
    QLabel* name = nullptr;
    QProgressBar* bar = nullptr;
    QLabel* progress = nullptr;
  };

  Entry AddEntry(int id, const QString& songName);
  // Shares the entries' room out as the window core says: each progress whole, names cut.
  void Arrange();

  QWidget* entriesArea_ = nullptr;  // the shown downloads, left of the count
  std::map<int, Entry> entries_;    // the shown downloads, by id
  DownloadBarView view_;
  int running_ = 0;
  QLabel* count_ = nullptr;
  QLabel* service_ = nullptr;
};

}  // namespace qoravel
