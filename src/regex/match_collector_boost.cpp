// CollectMatches on Boost.Regex (header-only, standalone), for platforms without PCRE2: the
// pattern and subject run as UTF-16 in the ECMAScript dialect, and the spans are mapped back to
// UTF-8 byte offsets. Boost's complexity bound ends a runaway scan with the matches before it.
#define BOOST_REGEX_STANDALONE
#include <boost/regex.hpp>

#include <algorithm>
#include <array>
#include <cwctype>
#include <exception>
#include <memory>
#include <string>

#include "regex/match_collector.h"
#include "textcore/codepage_backend.h"
#include "textcore/unicode_data.h"

namespace qoravel {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the engine runs on UTF-16 units");

using Iterator = std::wstring::const_iterator;

// Lower-case forms of every BMP unit, built once on first use and only read afterwards.
wchar_t LowerCase(wchar_t c) {
  static const std::unique_ptr<std::array<wchar_t, 0x10000>> table = [] {
    auto lower = std::make_unique<std::array<wchar_t, 0x10000>>();
    for (std::size_t unit = 0; unit < lower->size(); ++unit) {
      (*lower)[unit] = static_cast<wchar_t>(unicode_data::LowerUnit(static_cast<char16_t>(unit)));
    }
    return lower;
  }();
  return (*table)[static_cast<std::uint16_t>(c)];
}

// The dialect's character rules: \w, \d, \s and \b see ASCII only, as in ECMAScript without
// Unicode mode; letters of any script match regardless of case by the platform's own mapping.
class DialectTraits : public boost::wregex::traits_type {
 public:
  using Base = boost::wregex::traits_type;
  bool isctype(wchar_t c, char_class_type mask) const { return c < 0x80 && Base::isctype(c, mask); }
  wchar_t translate_nocase(wchar_t c) const { return LowerCase(c); }
  wchar_t translate(wchar_t c, bool icase) const { return icase ? LowerCase(c) : c; }
  wchar_t tolower(wchar_t c) const { return LowerCase(c); }
};

using Pattern = boost::basic_regex<wchar_t, DialectTraits>;

// The most states one search call may visit before it counts as running away: the other
// engine's match limit. A well-formed song record takes far fewer.
constexpr double kMatchStates = 10'000'000;

}  // namespace
}  // namespace qoravel

// Boost bounds a search call by N·S² states (N units of subject, S units of pattern), which for
// the song pattern over a 600 KB answer lets a runaway call go on for a minute. This engine's
// searches keep Boost's bound for small subjects and stop at kMatchStates for larger ones.
template <>
void boost::BOOST_REGEX_DETAIL_NS::perl_matcher<
    qoravel::Iterator, std::allocator<boost::sub_match<qoravel::Iterator>>,
    qoravel::DialectTraits>::estimate_max_state_count(std::random_access_iterator_tag*) {
  const double units = std::max<double>(static_cast<double>(last - base), 1);
  const double states = std::max<double>(static_cast<double>(re.size()), 1);
  const double boostBound = std::max(units * states * states,
                                     std::min(units * units, double{BOOST_REGEX_MAX_STATE_COUNT}));
  max_state_count =
      static_cast<std::ptrdiff_t>(std::min(boostBound + 100'000, qoravel::kMatchStates));
}

namespace qoravel {
namespace {

// What this engine reads otherwise than the dialect: \uhhhh names a character (Boost: an
// upper-case letter), so it becomes \x{hhhh}; the empty class [] and its negation [^] (Boost:
// an unclosed class); \C (one code unit, which could split a character) is refused, as the
// other engine refuses it. Nothing for a refused pattern.
std::optional<std::wstring> TranslateEscapes(std::wstring_view pattern) {
  const auto isHex = [](wchar_t c) { return c < 0x80 && std::iswxdigit(c); };
  std::wstring out;
  out.reserve(pattern.size());
  bool inClass = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (!inClass && pattern.substr(i, 2) == L"[]") {
      out.append(L"(?!)");  // the empty class matches nothing
      i += 1;
      continue;
    }
    if (!inClass && pattern.substr(i, 3) == L"[^]") {
      out.append(L"[\\s\\S]");  // its negation matches any character
      i += 2;
      continue;
    }
    if (pattern[i] != L'\\' || i + 1 == pattern.size()) {
      if (pattern[i] == L'[') inClass = true;
      if (pattern[i] == L']') inClass = false;
      out.push_back(pattern[i]);
      continue;
    }
    const wchar_t next = pattern[i + 1];
    if (next == L'C') return std::nullopt;
    if (next == L'u' && i + 5 < pattern.size() && isHex(pattern[i + 2]) && isHex(pattern[i + 3]) &&
        isHex(pattern[i + 4]) && isHex(pattern[i + 5])) {
      out.append(L"\\x{").append(pattern.substr(i + 2, 4)).push_back(L'}');
      i += 5;
      continue;
    }
    out.push_back(pattern[i]);
    out.push_back(next);
    ++i;
  }
  return out;
}

std::optional<std::wstring> ToWide(std::string_view utf8) {
  std::u16string units;
  if (!codepage_backend::AppendDecoded(utf8, codepage_backend::kUtf8CodePage, units)) {
    return std::nullopt;
  }
  return std::wstring(units.begin(), units.end());
}

// Syntax: ECMAScript; letters regardless of case unless asked; without multiline, ^ and $ match
// only at the ends of the subject. Errors are reported by status(), never thrown.
Pattern::flag_type SyntaxFlags(const MatchSwitches& switches) {
  Pattern::flag_type flags = boost::regex::ECMAScript | boost::regex::no_except;
  if (!switches.caseSensitive) flags |= boost::regex::icase;
  if (!switches.multiline) flags |= boost::regex::no_mod_m;
  return flags;
}

// Walks a UTF-8 text and its UTF-16 form side by side, forward only, to turn unit offsets into
// byte offsets. An offset inside a surrogate pair maps to the start of its character.
class OffsetWalker {
 public:
  explicit OffsetWalker(std::string_view utf8) : utf8_(utf8) {}
  std::size_t ByteOffset(std::size_t unitOffset) {
    while (units_ < unitOffset && bytes_ < utf8_.size()) {
      const auto lead = static_cast<unsigned char>(utf8_[bytes_]);
      const std::size_t width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      const std::size_t unitCount = width == 4 ? 2 : 1;
      if (units_ + unitCount > unitOffset) break;
      units_ += unitCount;
      bytes_ += width;
    }
    return bytes_;
  }

 private:
  std::string_view utf8_;
  std::size_t units_ = 0;
  std::size_t bytes_ = 0;
};

// Appends one match: the whole match and each group, as UTF-8 spans. Groups are mapped by a
// walker of their own from the match's start, since they need not follow one another.
void AppendMatch(const boost::wsmatch& match, Iterator subjectBegin, std::string_view utf8,
                 OffsetWalker& toMatchStart, MatchTable& table) {
  const auto unitsAt = [&](Iterator at) { return static_cast<std::size_t>(at - subjectBegin); };
  const std::size_t startUnits = unitsAt(match[0].first);
  const std::size_t startBytes = toMatchStart.ByteOffset(startUnits);
  std::vector<std::size_t> ovector(2 * match.size(), MatchSpan::kUnset);
  for (std::size_t group = 0; group < match.size(); ++group) {
    if (!match[group].matched) continue;
    const std::size_t begin = unitsAt(match[group].first);
    OffsetWalker fromStart(utf8.substr(startBytes));
    const std::size_t lead = begin < startUnits ? 0 : begin - startUnits;
    ovector[2 * group] = startBytes + fromStart.ByteOffset(lead);
    ovector[2 * group + 1] =
        startBytes + fromStart.ByteOffset(unitsAt(match[group].second) - startUnits);
  }
  table.Append(ovector.data(), static_cast<int>(match.size()));
}

// One match attempt from `at`. The engine reports a runaway attempt (its complexity bound) or
// memory exhaustion by throwing; either ends the scan as if nothing more matched.
bool SearchWithinBound(Iterator at, const std::wstring& subject, boost::wsmatch& match,
                       const Pattern& pattern, boost::match_flag_type flags) {
  try {
    return boost::regex_search(at, subject.end(), match, pattern, flags, subject.begin());
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<MatchTable> Collect(const Pattern& pattern, const std::wstring& subject,
                                  std::string_view utf8, const MatchSwitches& switches) {
  MatchTable table(static_cast<int>(pattern.mark_count()));
  OffsetWalker toMatchStart(utf8);
  boost::wsmatch match;
  Iterator at = subject.begin();
  for (;;) {
    boost::match_flag_type flags = boost::match_not_dot_newline;
    if (at != subject.begin()) flags |= boost::match_prev_avail;
    if (!SearchWithinBound(at, subject, match, pattern, flags)) break;
    AppendMatch(match, subject.begin(), utf8, toMatchStart, table);
    if (!switches.global) break;
    // As in ECMAScript, the scan goes on where the match ended, one character further after an
    // empty match, so that it always advances.
    if (match[0].first < match[0].second && match[0].second > at) {
      at = match[0].second;
    } else {
      Iterator end = match[0].second > at ? match[0].second : at;
      if (end == subject.end()) break;
      at = end + 1;
      if (at != subject.end() && *at >= 0xDC00 && *at <= 0xDFFF) ++at;
    }
  }
  return table;
}

}  // namespace

std::optional<MatchTable> CollectMatches(std::string_view patternUtf8, std::string_view subjectUtf8,
                                         const MatchSwitches& switches) {
  const std::optional<std::wstring> pattern = ToWide(patternUtf8);
  const std::optional<std::wstring> subject = ToWide(subjectUtf8);
  if (!pattern || !subject) return std::nullopt;
  // Compiling reports its errors by status(); only memory exhaustion can throw here.
  try {
    const std::optional<std::wstring> dialect = TranslateEscapes(*pattern);
    if (!dialect) return std::nullopt;
    const Pattern compiled(*dialect, SyntaxFlags(switches));
    if (compiled.status() != 0) return std::nullopt;
    return Collect(compiled, *subject, subjectUtf8, switches);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace qoravel
