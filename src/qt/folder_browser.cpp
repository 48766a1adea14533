#include "qt/folder_browser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

#include "qt/qt_text.h"
#include "textcore/codepage.h"

namespace qoravel {

Text BrowseForFolder(const Text& prompt, const Text& startFolder) {
  const QString start = ToQString(startFolder);
  // Owned by the active window and application-modal: the program's windows take no input
  // meanwhile.
  QString folder = QFileDialog::getExistingDirectory(
      QApplication::activeWindow(), ToQString(prompt),
      !start.isEmpty() && QDir(start).exists() ? start : QDir::homePath(),
      QFileDialog::ShowDirsOnly);
  if (folder.isEmpty()) return {};
  folder = QDir::cleanPath(folder);
  // A folder whose name code page 936 cannot hold counts as no choice.
  return Utf8ToGbkExactly(folder.toStdString()).value_or(Text());
}

}  // namespace qoravel
