// The ECMAScript dialect the system's patterns are written in, spelt for an engine whose own
// syntax reads some of it otherwise. Each engine states what it reads differently; the walk over
// the pattern (classes, escapes, groups) is this one for all of them. No shared state.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qoravel {

// What an engine's own syntax reads otherwise than the dialect. Every engine: \v (the vertical
// tab, not a class of vertical space) and \C (refused: one code unit could split a character).
struct DialectGaps {
  bool braceUnicodeEscapes = false;  // \uhhhh must be written \x{hhhh}
  bool spellEmptyClasses = false;    // [] (matches nothing) and [^] (any character) are unknown
  bool unsetBackreferences = false;  // \N to a group that took no part must match the empty text
};

// The pattern (UTF-8) in the engine's syntax; nothing for a pattern the dialect refuses.
[[nodiscard]] std::optional<std::string> ToEngineSyntax(std::string_view pattern,
                                                        const DialectGaps& gaps);

}  // namespace qoravel
