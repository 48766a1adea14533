#include "qt/download_status_bar.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>

#include "qt/fitted_font.h"
#include "qt/qt_text.h"
#include "ui/download_bar.h"

namespace qoravel {
namespace {

constexpr int kTextInset = 4;  // either side of a part's text: CaptionMargins' kStatusPart
constexpr int kBarInset = 4;   // above and below a progress bar

QLabel* NewPartLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setContentsMargins(kTextInset, 0, kTextInset, 0);
  return label;
}

}  // namespace

void DownloadStatusBar::ShowService(const QString& text, const QString& tip) {
  service_->setText(text);
  service_->setToolTip(tip);
}

DownloadStatusBar::DownloadStatusBar(QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(false);  // the window is fixed in size
  entriesArea_ = new QWidget(this);
  entriesArea_->installEventFilter(this);
  addWidget(entriesArea_, 1);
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

bool DownloadStatusBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == entriesArea_ && event->type() == QEvent::Resize) Arrange();
  return QStatusBar::eventFilter(watched, event);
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
    entry.progress->setText(ToQString(download.progress));
    shown[download.id] = entry;
  }
  for (auto& [id, gone] : entries_) delete gone.box;
  entries_.swap(shown);
  view_ = view;
  running_ = view.running;
  count_->setText(ToQString(view.count));
  // The running downloads need the room; the service shows again once they have ended.
  service_->setVisible(view.serviceShown);
  Arrange();
}

void DownloadStatusBar::Arrange() {
  const QFontMetrics metrics = entriesArea_->fontMetrics();
  const int margins = CaptionMargins(CaptionKind::kStatusPart, *style());
  auto measure = [&](const Text& text) {
    return metrics.horizontalAdvance(ToQString(text)) + margins;
  };
  // The count is a part of its own at the right end: the entries share the area left of it.
  const StatusBarLayout layout =
      LayOutStatusBar(view_, entriesArea_->width() + measure(view_.count), 1.0, measure);
  const int height = entriesArea_->height();
  int left = 0;
  for (std::size_t index = 0; index < layout.entries.size(); ++index) {
    const auto found = entries_.find(view_.shown[index].id);
    if (found == entries_.end()) continue;
    const Entry& entry = found->second;
    const DownloadBarParts& parts = layout.entries[index];
    const int width = parts.nameWidth + parts.barWidth + parts.progressWidth;
    entry.box->setGeometry(left, 0, width, height);
    entry.name->setText(ToQString(parts.name));
    entry.name->setGeometry(0, 0, parts.nameWidth, height);
    entry.bar->setGeometry(parts.nameWidth, kBarInset, parts.barWidth, height - 2 * kBarInset);
    entry.progress->setGeometry(parts.nameWidth + parts.barWidth, 0, parts.progressWidth, height);
    entry.box->show();
    left += width;
  }
}

DownloadStatusBar::Entry DownloadStatusBar::AddEntry(int id, const QString& songName) {
  Entry entry;
  entry.box = new QWidget(entriesArea_);
  entry.box->setObjectName(QString("下载%1").arg(id));
  entry.name = NewPartLabel(entry.box, "歌曲");
  entry.name->setToolTip(songName);  // whole, where the part shows it cut
  entry.bar = new QProgressBar(entry.box);
  entry.bar->setTextVisible(false);
  entry.progress = NewPartLabel(entry.box, "进度");
  return entry;
}

}  // namespace qoravel
