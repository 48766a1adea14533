// DownloadStatusBar: the strip under the main window's controls. One entry per running download
// (the song, a bar and the bytes received, with the percentage once the length is known) and the
// number of downloads running. UI thread only.
#pragma once

#include <QStatusBar>
#include <cstdint>
#include <map>

class QLabel;
class QProgressBar;

namespace qoravel {

inline constexpr int kStatusBarHeight = 22;

// "512 B", "12.0 KB", "3.4 MB": how the bar writes a count of bytes.
QString ByteCountText(std::int64_t bytes);
// What an entry shows beside its bar: the bytes received, and when the total is known (not -1)
// the total and the percentage: "1.0 MB / 4.0 MB  25%".
QString ProgressText(std::int64_t received, std::int64_t total);

class DownloadStatusBar : public QStatusBar {
  Q_OBJECT

 public:
  explicit DownloadStatusBar(QWidget* parent = nullptr);

  // A download's start (its first call), progress, or end (`done`: its entry goes away).
  void ShowProgress(int id, const QString& songName, std::int64_t received, std::int64_t total,
                    bool done);
  [[nodiscard]] int RunningCount() const { return static_cast<int>(entries_.size()); }
  // "服务：…" at the bar's right end while no download runs; its tooltip names the settings file.
  void ShowService(const QString& service, const QString& settingsPath);

 signals:
  void runningCountChanged(int count);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Entry {
    QWidget* box = nullptr;
    QProgressBar* bar = nullptr;
  };

  Entry AddEntry(int id, const QString& songName);
  void UpdateCount();

  std::map<int, Entry> entries_;
  QLabel* count_ = nullptr;
  QLabel* service_ = nullptr;
};

}  // namespace qoravel
