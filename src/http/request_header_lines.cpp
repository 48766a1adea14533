#include "http/request_header_lines.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qoravel {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// RFC 9110 token characters, the only ones a header name may hold.
bool IsTokenChar(unsigned char c) {
  return std::isalnum(c) != 0 || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void AddOrReplace(std::vector<HeaderLine>& lines, HeaderLine added) {
  HeaderLine* found = FindHeaderLine(lines, added.name);
  if (found == nullptr) {
    lines.push_back(std::move(added));
  } else if (added.value.empty()) {
    lines.erase(lines.begin() + (found - lines.data()));
  } else {
    found->value = std::move(added.value);
  }
}

}  // namespace

bool HeaderLine::HasName(std::string_view other) const { return SameIgnoringCase(name, other); }

std::optional<std::vector<HeaderLine>> ReadHeaderLines(std::string_view block) {
  std::vector<HeaderLine> lines;
  std::size_t start = 0;
  while (start < block.size()) {
    const std::size_t end = std::min(block.find("\r\n", start), block.size());
    const std::string_view line = block.substr(start, end - start);
    start = end + 2;
    if (line.empty()) continue;
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos ||
        line.find_first_of("\r\n") != std::string_view::npos ||
        !std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon),
                     [](char c) { return IsTokenChar(static_cast<unsigned char>(c)); })) {
      return std::nullopt;
    }
    AddOrReplace(
        lines, {std::string(line.substr(0, colon)), std::string(Trimmed(line.substr(colon + 1)))});
  }
  return lines;
}

HeaderLine* FindHeaderLine(std::vector<HeaderLine>& lines, std::string_view name) {
  auto found = std::find_if(lines.begin(), lines.end(),
                            [name](const HeaderLine& line) { return line.HasName(name); });
  return found == lines.end() ? nullptr : &*found;
}

Text SetCookieEntries(std::string_view block) {
  Text entries;
  std::size_t at = 0;
  while (at < block.size()) {
    const std::size_t end = std::min(block.find("\r\n", at), block.size());
    const std::string_view line = block.substr(at, end - at);
    at = end + 2;
    if (line.size() < 11 || !SameIgnoringCase(line.substr(0, 11), "Set-Cookie:")) continue;
    const std::string_view value = line.substr(11);
    const std::string_view entry = Trimmed(value.substr(0, value.find(';')));
    if (entry.empty()) continue;
    if (!entries.empty()) entries += "; ";
    entries += entry;
  }
  return entries;
}

}  // namespace qoravel
