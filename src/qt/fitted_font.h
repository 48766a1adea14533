// The window's font: the desktop's (the application font), at the largest size up to its own at
// which every caption of the layout table fits its control (ui/text_fit.h), so that a big desktop
// font shrinks rather than clips. UI thread only.
#pragma once

#include <QFont>

#include "ui/text_fit.h"

class QStyle;

namespace qoravel {

// What a control of `kind` adds around its text in `style`, in pixels.
[[nodiscard]] int CaptionMargins(CaptionKind kind, const QStyle& style);

// `desktop` at the size that fits every caption, in `style`'s controls.
[[nodiscard]] QFont FittedFont(const QFont& desktop, const QStyle& style);

}  // namespace qoravel
