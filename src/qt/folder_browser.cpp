#include "qt/folder_browser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

#include "qt/qt_text.h"
#include "textcore/codepage.h"

namespace qoravel {

Text BrowseForFolder(const Text& prompt) {
  // Owned by the active window and application-modal: the program's windows take no input
  // meanwhile. It opens at the home folder with nothing chosen.
  QString folder = QFileDialog::getExistingDirectory(
      QApplication::activeWindow(), ToQString(prompt), QDir::homePath(), QFileDialog::ShowDirsOnly);
  if (folder.isEmpty()) return {};
  folder = QDir::cleanPath(folder);
  // A folder whose name code page 936 cannot hold counts as no choice.
  return Utf8ToGbkExactly(folder.toStdString()).value_or(Text());
}

}  // namespace qoravel
