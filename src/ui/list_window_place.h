// Where the download list's window first opens, beside the main window, the same way in every
// window set. Any thread.
#pragma once

#include "ui/window_ops.h"

namespace qoravel {

// A rectangle on the screen: left and top inside, right and bottom just outside.
struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Pixels between the main window and the list window, at 96 dots per inch.
inline constexpr int kListBesideGap = 8;

// The top-left corner of the list window's frame, `width` × `height` with the frame: right of the
// main window's frame `owner`, else left of it, else below it, `gap` apart, the first that fits
// the work area; else `step` right of and below the owner's corner. It is kept within the work
// area as far as it fits, its top-left corner winning when it is larger, so that its caption
// stays within reach.
CursorPoint FirstListWindowPlace(const ScreenRect& owner, int width, int height,
                                 const ScreenRect& work, int gap, int step);

}  // namespace qoravel
