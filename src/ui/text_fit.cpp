/*
 * Lists the captions the fixed layout must hold, finds the largest point size at which the given
 * measure says all of them fit, and cuts a text to a width with an ellipsis; FittingPointSize and
 * ElideToWidth only call the measure passed in, so every port gets the same rule.
 */
#include "ui/text_fit.h"

#include "textcore/codepage.h"
#include "ui/download_bar.h"
#include "ui/window_layout.h"

namespace qoravel {
namespace {

// Bytes of the code page 936 character at `offset`: two after a lead byte.
std::size_t CharacterBytes(const Text& text, std::size_t offset) {
  // A lead byte that is the text's last byte counts as one, so the loop in ElideToWidth cannot
  // step past the end.
  return static_cast<unsigned char>(text[offset]) >= 0x81 && offset + 1 < text.size() ? 2 : 1;
}

bool Fits(const CaptionBox& box, double points, const MeasureCaption& measure) {
  const TextExtent needed = measure(box.kind, box.text, points);
  // A caption too low for its box fails even when it is narrow enough.
  return needed.width <= box.room.width && needed.height <= box.room.height;
}

CaptionKind KindOf(Control control) {
  switch (control) {
    case Control::编辑框_保存:
    case Control::编辑框_搜索:
      return CaptionKind::kEditBox;
    case Control::按钮_搜索:
      return CaptionKind::kButton;
    default:
      return CaptionKind::kLabel;
  }
}

}  // namespace

std::vector<CaptionBox> LayoutCaptions() {
  std::vector<CaptionBox> boxes;
  for (const ControlCaption& caption : kControlCaptions) {
    const ControlPlace place = PlaceOf(caption.control);
    boxes.push_back(
        {KindOf(caption.control), Utf8ToGbk(caption.text), {place.width, place.height}});
  }
  // The list's header row is as tall as the status bar.
  for (const ListColumn& column : kListColumns) {
    boxes.push_back({CaptionKind::kListHeader,
                     Utf8ToGbk(column.title),
                     {column.width, kStatusBarParts.height}});
  }
  boxes.push_back({CaptionKind::kStatusPart,
                   Utf8ToGbk(kWidestCount),
                   {kStatusBarParts.countRoom, kStatusBarParts.height}});
  boxes.push_back({CaptionKind::kStatusPart,
                   WidestProgressText(),
                   {kStatusBarParts.progressRoom(), kStatusBarParts.height}});
  return boxes;
}

double FittingPointSize(double desktopPoints, const std::vector<CaptionBox>& boxes,
                        const MeasureCaption& measure) {
  // From 11 it tries 11, 10.5 and so on down to 6; a desktopPoints below kSmallestPoints skips the
  // loop and gives 6.
  for (double points = desktopPoints; points >= kSmallestPoints; points -= kPointsStep) {
    bool all = true;
    for (const CaptionBox& box : boxes) {
      if (!Fits(box, points, measure)) {
        all = false;
        break;
      }
    }
    if (all) return points;
  }
  return kSmallestPoints;
}

Text ElideToWidth(const Text& text, int room, const std::function<int(const Text&)>& width) {
  if (width(text) <= room) return text;
  const Text ellipsis = Utf8ToGbk("…");
  // The character boundaries, then the longest start that fits with the ellipsis.
  std::vector<std::size_t> ends;
  // ends[i] is the byte offset where character i starts, and so also the length of the first i
  // characters; ends[0] is 0.
  for (std::size_t offset = 0; offset < text.size(); offset += CharacterBytes(text, offset))
    ends.push_back(offset);
  std::size_t low = 0;  // ends[low] bytes always fit (none at all)
  std::size_t high = ends.size();
  // low is treated as fitting even at 0, where only "…" remains, and high never fits, since the
  // whole text was already too wide; for "ab" in room 1, ends is {0, 1}, "a…" is too wide, and
  // only "…" is returned.
  while (high - low > 1) {
    const std::size_t middle = (low + high) / 2;
    if (width(text.substr(0, ends[middle]) + ellipsis) <= room) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return text.substr(0, ends[low]) + ellipsis;
}

}  // namespace qoravel
