#include "qt/download_status_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <algorithm>

namespace qoravel {
namespace {

// Two entries and the count fill the window's width; later downloads wait in the count until an
// earlier one ends.
constexpr int kVisibleEntries = 2;
constexpr int kNameWidth = 120;  // pixels; a longer name is elided, its tooltip holds it whole
constexpr int kBarWidth = 50;
constexpr int kPercentSteps = 100;

}  // namespace

QString ByteCountText(std::int64_t bytes) {
  constexpr double kKilo = 1024.0;
  if (bytes < 1024) return QString("%1 B").arg(bytes);
  if (bytes < 1024 * 1024) return QString("%1 KB").arg(bytes / kKilo, 0, 'f', 1);
  return QString("%1 MB").arg(bytes / (kKilo * kKilo), 0, 'f', 1);
}

QString ProgressText(std::int64_t received, std::int64_t total) {
  if (total <= 0) return ByteCountText(received);
  const std::int64_t percent = received >= total ? 100 : received * 100 / total;
  return QString("%1 / %2  %3%").arg(ByteCountText(received), ByteCountText(total)).arg(percent);
}

void DownloadStatusBar::ShowService(const QString& service, const QString& settingsPath) {
  service_->setText(QString::fromUtf8("服务：") + service);
  service_->setToolTip(QString::fromUtf8("设置文件：") + settingsPath);
}

DownloadStatusBar::DownloadStatusBar(QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(false);  // the window is fixed in size
  count_ = new QLabel(this);
  count_->setObjectName("正在下载");
  count_->setContentsMargins(0, 0, 6, 0);  // clear of the window's right edge
  addPermanentWidget(count_);
  service_ = new QLabel(this);
  service_->setObjectName("服务");
  service_->setContentsMargins(0, 0, 6, 0);
  addPermanentWidget(service_);
  UpdateCount();
}

void DownloadStatusBar::paintEvent(QPaintEvent* event) {
  QStatusBar::paintEvent(event);
  // A line apart from the controls above, in the style's own colour for frames. (A style sheet
  // would do the same but costs the first paint several milliseconds.)
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(0, 0, width() - 1, 0);
}

void DownloadStatusBar::ShowProgress(int id, const QString& songName, std::int64_t received,
                                     std::int64_t total, bool done) {
  auto found = entries_.find(id);
  if (done) {
    if (found == entries_.end()) return;
    delete found->second.box;
    entries_.erase(found);
    UpdateCount();
    return;
  }
  Entry entry = found != entries_.end() ? found->second : AddEntry(id, songName);
  if (total > 0) {
    entry.bar->setRange(0, kPercentSteps);
    entry.bar->setValue(static_cast<int>(std::min(received, total) * kPercentSteps / total));
  } else {
    entry.bar->setRange(0, 0);  // busy: the length is not known
  }
  entry.box->findChild<QLabel*>("进度")->setText(ProgressText(received, total));
  if (found == entries_.end()) UpdateCount();
}

DownloadStatusBar::Entry DownloadStatusBar::AddEntry(int id, const QString& songName) {
  Entry entry;
  entry.box = new QWidget(this);
  entry.box->setObjectName(QString("下载%1").arg(id));
  auto* layout = new QHBoxLayout(entry.box);
  layout->setContentsMargins(6, 0, 10, 0);  // apart from the window's edge and the next entry
  auto* name = new QLabel(entry.box);
  name->setObjectName("歌曲");
  name->setText(name->fontMetrics().elidedText(songName, Qt::ElideMiddle, kNameWidth));
  name->setToolTip(songName);
  entry.bar = new QProgressBar(entry.box);
  entry.bar->setFixedWidth(kBarWidth);
  entry.bar->setMaximumHeight(kStatusBarHeight - 8);
  entry.bar->setTextVisible(false);
  auto* progress = new QLabel(entry.box);
  progress->setObjectName("进度");
  layout->addWidget(name);
  layout->addWidget(entry.bar);
  layout->addWidget(progress);
  addWidget(entry.box);
  entries_[id] = entry;
  return entry;
}

void DownloadStatusBar::UpdateCount() {
  int shown = 0;
  for (auto& [id, entry] : entries_) entry.box->setVisible(shown++ < kVisibleEntries);
  count_->setText(QString::fromUtf8("正在下载：%1").arg(entries_.size()));
  // The running downloads need the room; the service shows again once they have ended.
  service_->setVisible(entries_.empty());
  emit runningCountChanged(RunningCount());
}

}  // namespace qoravel
