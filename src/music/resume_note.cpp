#include "music/resume_note.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace qoravel {

namespace {

// The first line names the format, so that a file of another kind is never taken for a note.
constexpr std::string_view kFormatLine = "qoravel-resume 1\n";

}  // namespace

std::string FormatResumeNote(const ResumeNote& note) {
  return std::string(kFormatLine) + note.address + "\n" + note.validator + "\n" +
         std::to_string(note.length) + "\n";
}

std::optional<ResumeNote> ParseResumeNote(std::string_view text) {
  if (text.substr(0, kFormatLine.size()) != kFormatLine) return std::nullopt;
  text.remove_prefix(kFormatLine.size());
  std::string_view lines[3];
  for (std::string_view& line : lines) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    line = text.substr(0, end);
    text.remove_prefix(end + 1);
  }
  ResumeNote note{Text(lines[0]), Text(lines[1]), -1};
  const auto [end, error] =
      std::from_chars(lines[2].data(), lines[2].data() + lines[2].size(), note.length);
  if (error != std::errc() || end != lines[2].data() + lines[2].size() || note.length <= 0 ||
      note.validator.empty() || !text.empty()) {
    return std::nullopt;
  }
  return note;
}

Text AddressWithoutUserInfo(const Text& address) {
  const std::size_t scheme = address.find("://");
  if (scheme == Text::npos) return address;
  const std::size_t start = scheme + 3;
  const std::size_t end = std::min(address.find_first_of("/?#", start), address.size());
  const std::size_t at = address.rfind('@', end == 0 ? 0 : end - 1);
  if (at == Text::npos || at < start) return address;
  return address.substr(0, start) + address.substr(at + 1);
}

Text PartialFileKey(const Text& address, const Text& stemPath) {
  // FNV-1a over both texts, a NUL byte (never in a text) between them. The user information
  // stays out: the key is part of a name anyone listing the folder reads.
  const Text keyed = AddressWithoutUserInfo(address);
  std::uint64_t hash = 14695981039346656037ull;
  auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 1099511628211ull;
  };
  for (char c : keyed) mix(static_cast<unsigned char>(c));
  mix(0);
  for (char c : stemPath) mix(static_cast<unsigned char>(c));
  char key[17];
  std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(hash));
  return key;
}

}  // namespace qoravel
