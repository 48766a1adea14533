/*
 * Picks the window's font by measuring each layout caption at trial point sizes with Qt's font
 * metrics. Each measurement adds the pixels that the caption's kind of control puts around its
 * text, and the text-fit code then chooses the size. CaptionMargins supplies those per-kind pixels
 * from the current style, and FittedFont wraps it in the measuring callback.
 */
#include "qt/fitted_font.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>

#include "qt/qt_text.h"

namespace qoravel {

int CaptionMargins(CaptionKind kind, const QStyle& style) {
  switch (kind) {
    case CaptionKind::kLabel:
      return 0;  // a label without a frame draws from its left edge
    case CaptionKind::kEditBox:
      // With a frame width of 2 this is 2 × 2 + 4 = 8 pixels.
      return 2 * style.pixelMetric(QStyle::PM_DefaultFrameWidth) + 4;  // frame, text margins
    case CaptionKind::kButton: {
      QStyleOptionButton option;
      // A push button sized for empty contents is only its padding and frame, so that width is its
      // margin.
      return style.sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0)).width();
    }
    case CaptionKind::kListHeader:
      return 2 * style.pixelMetric(QStyle::PM_HeaderMargin) + 2;  // and the divider
    case CaptionKind::kStatusPart:
      return 8;  // the status bar's labels keep 4 pixels either side
  }
  return 0;
}

QFont FittedFont(const QFont& desktop, const QStyle& style) {
  const MeasureCaption measure = [&](CaptionKind kind, const Text& text, double points) {
    QFont font = desktop;
    font.setPointSizeF(points);
    const QFontMetrics metrics(font);
    return TextExtent{metrics.horizontalAdvance(ToQString(text)) + CaptionMargins(kind, style),
                      metrics.height()};
  };
  QFont fitted = desktop;
  // A font set in pixels reports -1 points; 9 points is then the size the fitting starts from.
  const double desktopPoints = desktop.pointSizeF() > 0 ? desktop.pointSizeF() : 9.0;
  fitted.setPointSizeF(FittingPointSize(desktopPoints, LayoutCaptions(), measure));
  return fitted;
}

}  // namespace qoravel
