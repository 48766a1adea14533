// The header lines of one HttpRequest, read once from the block the call built, so that both
// platforms' clients get the same lines: one per name, each "Name: value". Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textcore/text.h"

namespace qoravel {

struct HeaderLine {
  std::string name;   // as the first line of that name spelled it
  std::string value;  // blanks around it removed; may be empty

  [[nodiscard]] bool HasName(std::string_view other) const;
  [[nodiscard]] std::string Line() const { return name + ": " + value; }
};

// The lines of a block separated by CR LF, empty ones skipped. A later line of a name already
// seen (compared without regard to case) gives its value to the first one, in its place; a later
// empty value removes it. Nothing when a line is not "Name: value" with a token for its name, or
// holds a stray CR or LF.
[[nodiscard]] std::optional<std::vector<HeaderLine>> ReadHeaderLines(std::string_view block);

// The line of that name, or null.
[[nodiscard]] HeaderLine* FindHeaderLine(std::vector<HeaderLine>& lines, std::string_view name);

// The "name=value" entries of the Set-Cookie lines of a response's header block, joined by "; ".
[[nodiscard]] Text SetCookieEntries(std::string_view block);

}  // namespace qoravel
