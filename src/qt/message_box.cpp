#include "qt/message_box.h"

#include <QGridLayout>
#include <QSpacerItem>

#include "qt/qt_text.h"

namespace qoravel {
namespace {

QMessageBox::Icon BoxIcon(int icon) {
  switch (icon) {
    case kIconError:
      return QMessageBox::Critical;
    case kIconInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// QMessageBox sizes itself to its layout when shown; a spacer across the layout's bottom row
// keeps it from shrinking below the minimum width.
void KeepMinimumWidth(QMessageBox& box) {
  auto* layout = qobject_cast<QGridLayout*>(box.layout());
  if (layout == nullptr) return;
  layout->addItem(new QSpacerItem(kMessageBoxMinimumWidth, 0, QSizePolicy::Minimum),
                  layout->rowCount(), 0, 1, layout->columnCount());
}

// The spacer goes in last: setting the informative text lays the box out afresh.
QMessageBox* NewBox(const Text& text, int icon, const QString& details) {
  auto* box =
      new QMessageBox(BoxIcon(icon), QString::fromUtf8("信息："), ToQString(text), QMessageBox::Ok);
  if (!details.isEmpty()) box->setInformativeText(details);
  KeepMinimumWidth(*box);
  return box;
}

}  // namespace

QMessageBox* NewMessageBox(const Text& text, int icon) { return NewBox(text, icon, {}); }

QMessageBox* NewOutcomeBox(const Text& text, int icon, const DownloadOutcome& outcome) {
  QStringList lines;
  if (!outcome.songName.empty()) lines << ToQString(outcome.songName);
  if (!outcome.savedPath.empty()) {
    lines << QString::fromUtf8("已保存：") + ToQString(outcome.savedPath);
  } else if (!outcome.reason.empty()) {
    lines << QString::fromUtf8("原因：") + ToQString(outcome.reason);
  }
  return NewBox(text, icon, lines.join('\n'));
}

}  // namespace qoravel
