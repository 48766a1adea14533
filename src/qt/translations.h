// Qt's own texts (message box buttons, the folder dialog) in Simplified Chinese, from the
// translations installed with Qt. UI thread, once the application exists.
#pragma once

#include <QTranslator>
#include <memory>

namespace qoravel {

// Installs Qt's zh_CN translations into the application; they stay installed while the result
// lives. Null when none are installed (Qt's texts then stay in English).
std::unique_ptr<QTranslator> InstallChineseTranslations();

}  // namespace qoravel
