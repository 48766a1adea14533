#include "qt/download_status_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>

#include "qt/qt_text.h"
#include "ui/download_bar.h"

namespace qoravel {
namespace {

constexpr int kNameWidth = 120;  // pixels; a longer name is elided, its tooltip holds it whole
constexpr int kBarWidth = 50;

}  // namespace

void DownloadStatusBar::ShowService(const QString& text, const QString& tip) {
  service_->setText(text);
  service_->setToolTip(tip);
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
  Show(DownloadBar().View());
}

void DownloadStatusBar::mouseDoubleClickEvent(QMouseEvent* event) {
  // The labels and bars inside pass their clicks on to the bar.
  QStatusBar::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

void DownloadStatusBar::paintEvent(QPaintEvent* event) {
  QStatusBar::paintEvent(event);
  // A line apart from the controls above, in the style's own colour for frames. (A style sheet
  // would do the same but costs the first paint several milliseconds.)
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(0, 0, width() - 1, 0);
}

void DownloadStatusBar::Show(const DownloadBarView& view) {
  std::map<int, Entry> shown;
  for (const DownloadBarEntry& download : view.shown) {
    auto found = entries_.find(download.id);
    Entry entry = found != entries_.end() ? found->second
                                          : AddEntry(download.id, ToQString(download.songName));
    if (found != entries_.end()) entries_.erase(found);
    if (download.percent >= 0) {
      entry.bar->setRange(0, 100);
      entry.bar->setValue(download.percent);
    } else {
      entry.bar->setRange(0, 0);  // busy: the length is not known
    }
    entry.box->findChild<QLabel*>("进度")->setText(ToQString(download.progress));
    shown[download.id] = entry;
  }
  for (auto& [id, gone] : entries_) delete gone.box;
  entries_.swap(shown);
  running_ = view.running;
  count_->setText(ToQString(view.count));
  // The running downloads need the room; the service shows again once they have ended.
  service_->setVisible(view.serviceShown);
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
  return entry;
}

}  // namespace qoravel
