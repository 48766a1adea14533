#include "ui/notice_colour.h"

#include <algorithm>
#include <cmath>

namespace qoravel {
namespace {

double Channel(int value) {
  const double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(Rgb colour) {
  return 0.2126 * Channel(colour.red) + 0.7152 * Channel(colour.green) +
         0.0722 * Channel(colour.blue);
}

}  // namespace

double ContrastRatio(Rgb a, Rgb b) {
  const double first = Luminance(a);
  const double second = Luminance(b);
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

Rgb NoticeColour(Rgb window) {
  const bool lightWindow = Luminance(window) > 0.18;  // where black reads better than white
  // From pure red towards black over a light window, towards white over a dark one.
  for (int step = 0; step <= 255; ++step) {
    const Rgb red = lightWindow ? Rgb{255 - step, 0, 0} : Rgb{255, step, step};
    if (ContrastRatio(red, window) >= kMinimumContrast) return red;
  }
  return lightWindow ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
}

}  // namespace qoravel
