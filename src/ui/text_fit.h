// Texts that fit the window's fixed geometry, whatever the desktop's font: the largest point size
// at which every caption of the layout table fits its control, and a text cut to a width with "…".
// The port measures; the rule is here, once. Any thread.
#pragma once

#include <functional>
#include <vector>

#include "textcore/text.h"

namespace qoravel {

// What holds a caption; each kind has its own margins around the text, which the port knows.
enum class CaptionKind { kLabel, kEditBox, kButton, kListHeader, kStatusPart };

// Room in pixels at 96 dots per inch, the layout table's unit.
struct TextExtent {
  int width = 0;
  int height = 0;
};

// A caption and the room its control gives it.
struct CaptionBox {
  CaptionKind kind;
  Text text;  // code page 936
  TextExtent room;
};

// The room a text takes in a control of `kind` at `points`, the control's margins included, in
// pixels at 96 dots per inch.
using MeasureCaption = std::function<TextExtent(CaptionKind kind, const Text& text, double points)>;

inline constexpr double kSmallestPoints = 6.0;  // below this Chinese text cannot be read
inline constexpr double kPointsStep = 0.5;

// Every caption that must fit: the labels' and the button's in their places, the edit box's first
// text, each column title in its column, and the status bar's count beside the widest progress of
// two downloads, each with the least room a song's name keeps.
std::vector<CaptionBox> LayoutCaptions();

// The largest point size, at most `desktopPoints` and in steps of kPointsStep down from it, at
// which every caption of `boxes` fits; kSmallestPoints when even that does not.
double FittingPointSize(double desktopPoints, const std::vector<CaptionBox>& boxes,
                        const MeasureCaption& measure);

// The text when `width(text)` is at most `room`; else its longest start, cut between characters,
// with "…" after it that fits (only "…" when none does). `width` measures code page 936 text.
Text ElideToWidth(const Text& text, int room, const std::function<int(const Text&)>& width);

}  // namespace qoravel
