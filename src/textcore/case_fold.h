// Caseless comparison of UTF-8 names by simple case folding, per character. Any thread.
#pragma once

#include <string_view>

namespace qoravel {

[[nodiscard]] bool SameNameIgnoringCase(std::string_view utf8a, std::string_view utf8b);

}  // namespace qoravel
