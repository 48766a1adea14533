/*
 * Loads Qt's own zh_CN texts from Qt's translations directory and installs them into the
 * application.
 */
#include "qt/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace qoravel {

std::unique_ptr<QTranslator> InstallChineseTranslations() {
  auto translator = std::make_unique<QTranslator>();
  // qtbase holds the widgets' texts (buttons, dialogs).
  if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator.get())) {
    // A failed load or install gives null; the translator is destroyed here.
    return nullptr;
  }
  return translator;
}

}  // namespace qoravel
