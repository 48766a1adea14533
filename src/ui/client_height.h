// How tall the main window's client area is above the status bar, for both ports.
#pragma once

#include "ui/window_layout.h"

namespace qoravel {

// The lowest edge of any control, in pixels at 96 dots per inch.
constexpr int LowestControlBottom() {
  int bottom = 0;
  for (const ControlPlace& place : kControlPlaces)
    bottom = place.top + place.height > bottom ? place.top + place.height : bottom;
  return bottom;
}

// The client height above the status bar at `dpi` dots per inch, for a frame (caption and borders)
// `frameHeight` pixels tall: the window's outer height less the frame, but never less than the
// lowest control's bottom, so that the status bar beneath covers no control (a frame taller than
// 22 pixels at 96 would otherwise put the bar over the notice's lower edge).
constexpr int ClientHeightAboveStatusBar(int frameHeight, int dpi) {
  const int outer = (kWindowHeight * dpi + 48) / 96 - frameHeight;
  const int controls = (LowestControlBottom() * dpi + 95) / 96;
  return outer > controls ? outer : controls;
}

}  // namespace qoravel
