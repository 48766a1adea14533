#include "win32/fitted_font.h"

#include <algorithm>
#include <cmath>

#include "win32/wide_text.h"

namespace qoravel {
namespace {

// The density the system's stock objects and metrics are sized for: the primary screen's at
// log-on.
int SystemDpi() {
  const HDC screen = ::GetDC(nullptr);
  const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen != nullptr) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

double PointsOf(LONG height) { return std::abs(height) * 72.0 / SystemDpi(); }

SIZE Extent(HFONT font, const std::wstring& text) {
  SIZE size{};
  const HDC screen = ::GetDC(nullptr);
  if (screen == nullptr) return size;
  const HGDIOBJ previous = ::SelectObject(screen, font);
  ::GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &size);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(screen, &metrics);
  size.cy = metrics.tmHeight;
  ::SelectObject(screen, previous);
  ::ReleaseDC(nullptr, screen);
  return size;
}

}  // namespace

double DesktopPoints() {
  LOGFONTW gui{};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  const double message =
      ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)
          ? PointsOf(metrics.lfMessageFont.lfHeight)
          : 0;
  return std::max(PointsOf(gui.lfHeight), message);
}

UniqueFont NewGuiFont(double points, int dpi) {
  // The stock font is already sized for the system's density: only its face is taken.
  LOGFONTW font{};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
  font.lfHeight = -static_cast<LONG>(std::lround(points * dpi / 72.0));
  font.lfWidth = 0;
  return UniqueFont(::CreateFontIndirectW(&font));
}

int CaptionMargins(CaptionKind kind) {
  switch (kind) {
    case CaptionKind::kLabel:
      return 0;  // a static control draws from its left edge
    case CaptionKind::kEditBox:
      return 8;  // the sunken edge and the edit's own margins
    case CaptionKind::kButton:
      return 10;  // the raised edge and the focus rectangle
    case CaptionKind::kListHeader:
      return 14;  // the header's text margins and the divider
    case CaptionKind::kStatusPart:
      return 10;  // the part's border and the gap before the next part
  }
  return 0;
}

int TextWidthIn(HFONT font, const std::wstring& text) { return Extent(font, text).cx; }

UniqueFont NewFittedFont(int dpi, double desktopPoints) {
  const MeasureCaption measure = [dpi](CaptionKind kind, const Text& text, double points) {
    const UniqueFont font = NewGuiFont(points, dpi);
    const SIZE size = Extent(font.get(), ToWide(text));
    // Back to pixels at 96 dots per inch, rounded up: a caption that fits there fits here.
    return TextExtent{(size.cx * 96 + dpi - 1) / dpi + CaptionMargins(kind),
                      (size.cy * 96 + dpi - 1) / dpi};
  };
  return NewGuiFont(FittingPointSize(desktopPoints, LayoutCaptions(), measure), dpi);
}

}  // namespace qoravel
