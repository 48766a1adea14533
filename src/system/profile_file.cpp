// ReadSetting and WriteSetting on our own profile text, for platforms without profile functions.
// The file is UTF-8 on disk; names and values are code page 936 at this interface.
#include "system/files.h"
#include "system/profile_text.h"
#include "system/settings.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

// Names given by the caller lose their leading control characters and blanks (codes up to 32).
std::string_view SkipLeadingControls(std::string_view name) {
  while (!name.empty() && static_cast<unsigned char>(name.front()) <= 32) name.remove_prefix(1);
  return name;
}

// Cuts a code page 936 text to `limit` bytes without splitting a two-byte character.
Text CutToBytes(const Text& text, size_t limit) {
  size_t end = 0;
  while (end < text.size()) {
    auto lead = static_cast<unsigned char>(text[end]);
    size_t width = (lead >= 0x81 && lead <= 0xFE && end + 1 < text.size()) ? 2 : 1;
    if (end + width > limit) break;
    end += width;
  }
  return text.substr(0, end);
}

// What the caller's buffer receives: a value in matching single or double quotes loses them.
Text CopyEntry(Text value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return CutToBytes(value, kSettingBufferBytes - 1);
}

}  // namespace

Text ReadSetting(const Text& file, const Text& section, const Text& key, const Text& defaultValue) {
  std::string_view fileName = SkipLeadingControls(file);
  std::string_view sectionName = TrimProfileEnd(SkipLeadingControls(section));
  std::string_view keyName = TrimProfileEnd(SkipLeadingControls(key));
  if (fileName.empty() || sectionName.empty() || keyName.empty()) return {};

  // Trailing blanks of the default are dropped, as the profile functions drop them.
  std::string_view fallback = defaultValue;
  while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);

  std::string content;
  if (ReadWholeFile(Text(fileName), content) != FileRead::kRead) return CopyEntry(Text(fallback));
  std::optional<std::string> value =
      ProfileValue(content, GbkToUtf8(Text(sectionName)), GbkToUtf8(Text(keyName)));
  if (!value) return CopyEntry(Text(fallback));
  return CopyEntry(Utf8ToGbk(*value));
}

bool WriteSetting(const Text& file, const Text& section, const Text& key, const Text& value) {
  std::string_view fileName = SkipLeadingControls(file);
  std::string_view sectionName = TrimProfileEnd(SkipLeadingControls(section));
  std::string_view keyName = TrimProfileEnd(SkipLeadingControls(key));
  if (fileName.empty() || sectionName.empty() || keyName.empty()) return false;
  // A line break inside the value would split the line and corrupt the file.
  if (value.find_first_of("\r\n") != Text::npos) return false;
  std::string_view trimmedValue = value;
  while (!trimmedValue.empty() && IsProfileSpace(trimmedValue.front()))
    trimmedValue.remove_prefix(1);

  std::string content;
  const FileRead state = ReadWholeFile(Text(fileName), content);
  if (state == FileRead::kUnreadable) return false;
  std::optional<std::string> rewritten =
      WithProfileValue(content, GbkToUtf8(Text(sectionName)), GbkToUtf8(Text(keyName)),
                       GbkToUtf8(Text(trimmedValue)));
  if (!rewritten) return true;  // the file already says so
  return ReplaceFileContent(Text(fileName), *rewritten, state == FileRead::kRead);
}

}  // namespace qoravel
