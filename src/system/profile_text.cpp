#include "system/profile_text.h"

#include <vector>

#include "textcore/case_fold.h"

namespace qoravel {

bool IsProfileSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\x1a';
}

std::string_view TrimProfileEnd(std::string_view text) {
  while (!text.empty() && IsProfileSpace(text.back())) text.remove_suffix(1);
  return text;
}

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsProfileSpace(text.front())) text.remove_prefix(1);
  return TrimProfileEnd(text);
}

// One line of the file as it stands, its ending kept so that a rewrite changes nothing else.
struct Line {
  std::string_view text;
  std::string_view ending;
};

std::vector<Line> SplitLines(std::string_view content) {
  std::vector<Line> lines;
  while (!content.empty()) {
    size_t end = content.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      lines.push_back({content, {}});
      break;
    }
    size_t endingLength = content.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    lines.push_back({content.substr(0, end), content.substr(end, endingLength)});
    content.remove_prefix(end + endingLength);
  }
  return lines;
}

// The name of a section header line ("[name]", up to its last bracket), or nullopt.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  size_t close = line.rfind(']');
  if (close == 0 || close == std::string_view::npos) return std::nullopt;
  return line.substr(1, close - 1);
}

// A key line is "name=value"; a line without "=" is a key with no value.
struct KeyLine {
  std::string_view name;
  std::optional<std::string_view> value;
};

KeyLine ParseKeyLine(std::string_view line) {
  line = Trim(line);
  size_t equals = line.find('=');
  if (equals == std::string_view::npos) return {line, std::nullopt};
  return {TrimProfileEnd(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

// Where a section and a key sit in the file: line indexes, or -1.
struct Location {
  int section = -1;
  int key = -1;
  int sectionEnd = -1;  // one past the section's last non-blank line
};

// Only the first section of the name is searched, as the profile functions do.
Location Locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  Location found;
  const int count = static_cast<int>(lines.size());
  for (int i = 0; i < count; ++i) {
    auto name = SectionName(lines[i].text);
    if (!name) continue;
    if (found.section >= 0) break;
    if (!SameNameIgnoringCase(*name, section)) continue;
    found.section = i;
    found.sectionEnd = i + 1;
    for (int j = i + 1; j < count && !SectionName(lines[j].text); ++j) {
      if (Trim(lines[j].text).empty()) continue;
      found.sectionEnd = j + 1;
      if (found.key < 0 && SameNameIgnoringCase(ParseKeyLine(lines[j].text).name, key))
        found.key = j;
    }
  }
  return found;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

std::optional<std::string> ProfileValue(std::string_view content, std::string_view section,
                                        std::string_view key) {
  if (content.starts_with(kUtf8Bom)) content.remove_prefix(kUtf8Bom.size());
  std::vector<Line> lines = SplitLines(content);
  Location found = Locate(lines, section, key);
  if (found.key < 0) return std::nullopt;
  std::optional<std::string_view> value = ParseKeyLine(lines[found.key].text).value;
  if (!value) return std::nullopt;
  return std::string(*value);
}

std::optional<std::string> WithProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key, std::string_view value) {
  std::string_view bom = content.starts_with(kUtf8Bom) ? kUtf8Bom : std::string_view();
  content.remove_prefix(bom.size());

  std::vector<Line> lines = SplitLines(content);
  std::string_view eol = lines.empty() || lines[0].ending.empty() ? "\n" : lines[0].ending;
  Location found = Locate(lines, section, key);

  std::string keyLine;  // the line that replaces or joins the others
  int insertAt = static_cast<int>(lines.size());
  if (found.key >= 0) {
    keyLine = std::string(ParseKeyLine(lines[found.key].text).name) + "=" + std::string(value);
    if (lines[found.key].text == keyLine) return std::nullopt;
  } else {
    keyLine = std::string(key) + "=" + std::string(value);
    if (found.section >= 0) insertAt = found.sectionEnd;
  }

  const int lineCount = static_cast<int>(lines.size());
  const bool appendsAtEnd = found.key < 0 && insertAt == lineCount;
  std::string rewritten(bom);
  for (int i = 0; i < lineCount; ++i) {
    if (i == insertAt && found.key < 0) rewritten.append(keyLine).append(eol);
    rewritten.append(i == found.key ? std::string_view(keyLine) : lines[i].text);
    rewritten.append(lines[i].ending);
    if (i + 1 == lineCount && lines[i].ending.empty() && appendsAtEnd) rewritten.append(eol);
  }
  if (found.section < 0) rewritten.append("[").append(section).append("]").append(eol);
  if (appendsAtEnd) rewritten.append(keyLine).append(eol);
  return rewritten;
}

}  // namespace qoravel
