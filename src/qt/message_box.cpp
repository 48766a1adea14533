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

}  // namespace

// The spacer goes in last: setting the informative text lays the box out afresh.
QMessageBox* NewMessageBox(const MessageBoxText& text) {
  auto* box = new QMessageBox(BoxIcon(text.icon), QString::fromUtf8("信息："), ToQString(text.text),
                              QMessageBox::Ok);
  if (!text.details.empty()) box->setInformativeText(ToQString(text.details));
  KeepMinimumWidth(*box);
  return box;
}

}  // namespace qoravel
