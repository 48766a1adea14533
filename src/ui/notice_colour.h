// The colours the window's texts take over the window's own background, whatever the theme: the
// red of the download notice, kept readable (WCAG contrast of at least 4.5:1). Any thread.
#pragma once

namespace qoravel {

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
  bool operator==(const Rgb&) const = default;
};

inline constexpr double kMinimumContrast = 4.5;  // WCAG's level for body text

// The contrast ratio of two colours, 1 to 21.
double ContrastRatio(Rgb a, Rgb b);

// The notice's red over `window`: pure red where that reads well enough, else a darker red over
// a light window or a lighter one over a dark window, the nearest that reaches kMinimumContrast.
Rgb NoticeColour(Rgb window);

}  // namespace qoravel
