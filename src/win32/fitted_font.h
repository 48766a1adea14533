// The window's font: the desktop's, at the largest size up to the desktop's at which every caption
// of the layout table fits its control at the window's density (ui/text_fit.h), so that a big
// desktop font shrinks rather than clips. UI thread only.
#pragma once

#include <windows.h>

#include <string>

#include "ui/text_fit.h"
#include "win32/handles.h"

namespace qoravel {

// The desktop's font size in points: the system's GUI font, or the user's message font where it
// is larger (Windows' own setting for bigger text).
[[nodiscard]] double DesktopPoints();

// The GUI font's face at `points` for a screen of `dpi` dots per inch.
[[nodiscard]] UniqueFont NewGuiFont(double points, int dpi);

// The GUI font at the size that fits every caption at `dpi`, `desktopPoints` at most.
[[nodiscard]] UniqueFont NewFittedFont(int dpi, double desktopPoints = DesktopPoints());

// What a control of `kind` adds around its text, in pixels at 96 dots per inch.
[[nodiscard]] int CaptionMargins(CaptionKind kind);

// The width of a text drawn in `font`, in that font's pixels.
[[nodiscard]] int TextWidthIn(HFONT font, const std::wstring& text);

}  // namespace qoravel
