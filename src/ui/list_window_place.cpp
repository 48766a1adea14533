/*
 * Tries three corners around the owner's frame in order and returns the first that lies wholly
 * inside the work area; otherwise it cascades `step` from the owner's corner.
 */
#include "ui/list_window_place.h"

#include <algorithm>

namespace qoravel {

CursorPoint FirstListWindowPlace(const ScreenRect& owner, int width, int height,
                                 const ScreenRect& work, int gap, int step) {
  const CursorPoint candidates[] = {
      {owner.right + gap, owner.top},
      {owner.left - gap - width, owner.top},
      {owner.left, owner.bottom + gap},
  };
  for (const CursorPoint& corner : candidates) {
    if (corner.x >= work.left && corner.y >= work.top && corner.x + width <= work.right &&
        corner.y + height <= work.bottom)
      return corner;
  }
  // Each axis is first capped so the right and bottom edges stay inside, then raised to the left
  // and top edges. Those raises win, so a list wider than the work area still keeps its caption on
  // screen: owner at 0 with width 710 on a 640-wide area gives min(24, -70) = -70, raised to 0.
  const int x = std::min(owner.left + step, work.right - width);
  const int y = std::min(owner.top + step, work.bottom - height);
  return {std::max(x, work.left), std::max(y, work.top)};
}

}  // namespace qoravel
