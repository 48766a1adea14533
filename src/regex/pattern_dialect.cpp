#include "regex/pattern_dialect.h"

namespace qoravel {
namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The capturing groups of a pattern: "(" outside a class, escaped by nothing, that is neither
// "(?:" nor an assertion; "(?<name>" counts, "(?<=" and "(?<!" do not.
int CountCapturingGroups(std::string_view pattern) {
  int groups = 0;
  bool inClass = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\') {
      ++i;
    } else if (inClass) {
      inClass = c != ']';
    } else if (c == '[') {
      inClass = true;
    } else if (c == '(') {
      const std::string_view rest = pattern.substr(i + 1);
      const bool named =
          rest.size() > 2 && rest[0] == '?' && rest[1] == '<' && rest[2] != '=' && rest[2] != '!';
      if (rest.empty() || rest[0] != '?' || named) ++groups;
    }
  }
  return groups;
}

// The digits of a back-reference at the start of digits (all of them, as the dialect reads a
// number), when that number names an existing group; 0 otherwise, and the engine reads the
// escape its own way.
std::size_t BackreferenceDigits(std::string_view digits, int groupCount) {
  std::size_t count = 0;
  long number = 0;
  while (count < digits.size() && IsDigit(digits[count]) && number <= groupCount) {
    number = number * 10 + (digits[count] - '0');
    ++count;
  }
  return number <= groupCount ? count : 0;
}

class Translator {
 public:
  Translator(std::string_view pattern, const DialectGaps& gaps)
      : pattern_(pattern), gaps_(gaps), groupCount_(CountCapturingGroups(pattern)) {}

  std::optional<std::string> Run() {
    out_.reserve(pattern_.size() + 16);
    for (std::size_t i = 0; i < pattern_.size();) {
      const std::size_t used = pattern_[i] == '\\' ? Escape(i) : Plain(i);
      if (used == 0) return std::nullopt;
      i += used;
    }
    return std::move(out_);
  }

 private:
  // A character outside an escape; returns how many pattern bytes it took.
  std::size_t Plain(std::size_t i) {
    const std::string_view rest = pattern_.substr(i);
    if (!inClass_ && gaps_.spellEmptyClasses && rest.starts_with("[]")) {
      out_ += "(?!)";  // the empty class matches nothing
      return 2;
    }
    if (!inClass_ && gaps_.spellEmptyClasses && rest.starts_with("[^]")) {
      out_ += "[\\s\\S]";  // its negation matches any character
      return 3;
    }
    if (pattern_[i] == '[') inClass_ = true;
    if (pattern_[i] == ']') inClass_ = false;
    out_ += pattern_[i];
    return 1;
  }

  // A backslash and what follows it; 0 for an escape the dialect refuses.
  std::size_t Escape(std::size_t i) {
    if (i + 1 == pattern_.size()) {
      out_ += '\\';  // a trailing backslash: the engine reports the error
      return 1;
    }
    const std::string_view rest = pattern_.substr(i + 1);
    switch (rest[0]) {
      case 'C':
        return 0;
      case 'v':
        out_ += "\\x0B";  // the vertical tab alone
        return 2;
      case 'u':
        if (gaps_.braceUnicodeEscapes && rest.size() >= 5 && IsHexDigit(rest[1]) &&
            IsHexDigit(rest[2]) && IsHexDigit(rest[3]) && IsHexDigit(rest[4])) {
          out_.append("\\x{").append(rest.substr(1, 4)).push_back('}');
          return 6;
        }
        break;
      default:
        if (gaps_.unsetBackreferences && !inClass_ && rest[0] >= '1' && rest[0] <= '9') {
          const std::size_t digits = BackreferenceDigits(rest, groupCount_);
          if (digits > 0) {
            // Refers to the group's text once it took part, else matches the empty text.
            const std::string_view number = rest.substr(0, digits);
            out_.append("(?(").append(number).append(")\\").append(number).append("|)");
            return 1 + digits;
          }
        }
        break;
    }
    out_.append(pattern_.substr(i, 2));
    return 2;
  }

  std::string_view pattern_;
  DialectGaps gaps_;
  int groupCount_;
  bool inClass_ = false;
  std::string out_;
};

}  // namespace

std::optional<std::string> ToEngineSyntax(std::string_view pattern, const DialectGaps& gaps) {
  return Translator(pattern, gaps).Run();
}

}  // namespace qoravel
