// CollectMatches on Boost.Regex (header-only, standalone), for platforms without PCRE2: the
// pattern and subject run as UTF-16 units in the ECMAScript dialect, the subject read where it
// lies (utf8_unit_iterator.h) rather than copied into UTF-16, so a match's spans are byte offsets
// already. The scan and its bound on runaway attempts are match_scan's.
#define BOOST_REGEX_STANDALONE
#include <boost/regex/v5/regex_traits_defaults.hpp>

// A line break is CR or LF, for "." and the anchors alike, as for the other engine; Boost's own
// list adds form feed, NEL and the Unicode line and paragraph separators.
template <>
inline bool boost::BOOST_REGEX_DETAIL_NS::is_separator<wchar_t>(wchar_t c) {
  return c == L'\n' || c == L'\r';
}

#include <boost/regex.hpp>

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <string>

#include "regex/match_collector.h"
#include "regex/match_scan.h"
#include "regex/pattern_dialect.h"
#include "regex/utf8_unit_iterator.h"
#include "textcore/unicode_data.h"
#include "textcore/utf8_codec.h"

namespace qoravel {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the engine runs on UTF-16 units");

using Iterator = Utf8UnitIterator;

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

// The most states one attempt may visit before it counts as running away: the other engine's
// match limit. A well-formed song record takes far fewer.
constexpr std::ptrdiff_t kMatchStates = 10'000'000;

}  // namespace
}  // namespace qoravel

// Over a subject it cannot measure at once, Boost bounds a search call by a fixed 100 million
// states, which lets a runaway call go on for minutes. Every attempt here has the same bound,
// kMatchStates, whatever the subject, as the other engine has its match limit.
template <>
void boost::BOOST_REGEX_DETAIL_NS::perl_matcher<
    qoravel::Iterator, std::allocator<boost::sub_match<qoravel::Iterator>>,
    qoravel::DialectTraits>::estimate_max_state_count(void*) {
  max_state_count = qoravel::kMatchStates;
}

namespace qoravel {
namespace {

// What Boost reads otherwise than the dialect: \uhhhh (an upper-case letter), [] and [^] (an
// unclosed class), and a back-reference to a group that took no part (no match).
constexpr DialectGaps kBoostGaps{
    .braceUnicodeEscapes = true, .spellEmptyClasses = true, .unsetBackreferences = true};

// Syntax: ECMAScript; letters regardless of case unless asked; without multiline, ^ and $ match
// only at the ends of the subject. Errors are reported by status(), never thrown.
Pattern::flag_type SyntaxFlags(const MatchSwitches& switches) {
  Pattern::flag_type flags = boost::regex::ECMAScript | boost::regex::no_except;
  if (!switches.caseSensitive) flags |= boost::regex::icase;
  if (!switches.multiline) flags |= boost::regex::no_mod_m;
  return flags;
}

// The pattern over a UTF-8 subject read as UTF-16 units; offsets are the iterator's byte
// positions, the second surrogate of a four-byte character one byte after its lead.
class BoostEngine : public MatchEngine {
 public:
  BoostEngine(const Pattern& pattern, std::string_view subject)
      : pattern_(pattern), begin_(subject.data()), size_(subject.size()) {}

  // The engine reports a runaway attempt (its complexity bound) or memory exhaustion by
  // throwing.
  SearchResult Search(std::size_t start, bool anchored) override {
    boost::match_flag_type flags = boost::match_not_dot_newline;
    if (start > 0) flags |= boost::match_prev_avail;
    if (anchored) flags |= boost::match_continuous;
    try {
      const bool found = boost::regex_search(Iterator(begin_ + start), Iterator(begin_ + size_),
                                             match_, pattern_, flags, Iterator(begin_));
      return found ? SearchResult::kMatch : SearchResult::kNoMatch;
    } catch (const std::exception&) {
      return SearchResult::kRunaway;
    }
  }

  std::size_t MatchBegin() const override { return OffsetOf(match_[0].first); }
  std::size_t MatchEnd() const override { return OffsetOf(match_[0].second); }

  void AppendMatch(MatchTable& table) override {
    ovector_.assign(2 * match_.size(), MatchSpan::kUnset);
    for (std::size_t group = 0; group < match_.size(); ++group) {
      if (!match_[group].matched) continue;
      ovector_[2 * group] = CharacterStart(OffsetOf(match_[group].first));
      ovector_[2 * group + 1] = CharacterStart(OffsetOf(match_[group].second));
    }
    table.Append(ovector_.data(), static_cast<int>(match_.size()));
  }

  std::size_t SubjectLength() const override { return size_; }

  std::size_t NextCharacter(std::size_t offset) const override {
    if (SecondSurrogate(offset)) return offset + 3;  // past the rest of its character
    return offset + Utf8UnitIterator::Width(static_cast<unsigned char>(begin_[offset]));
  }

 private:
  std::size_t OffsetOf(Iterator at) const { return static_cast<std::size_t>(at.Byte() - begin_); }
  bool SecondSurrogate(std::size_t offset) const {
    return offset > 0 && offset < size_ && Utf8UnitIterator::AtSecondSurrogate(begin_ + offset);
  }
  // A position on a second surrogate stands for its character's start.
  std::size_t CharacterStart(std::size_t offset) const {
    return SecondSurrogate(offset) ? offset - 1 : offset;
  }

  const Pattern& pattern_;
  const char* begin_;
  std::size_t size_;
  boost::match_results<Iterator> match_;
  std::vector<std::size_t> ovector_;
};

// The pattern's UTF-16 units, read as the subject is; nothing when it is not UTF-8.
std::optional<std::wstring> PatternUnits(std::string_view utf8) {
  if (!utf8_codec::IsWellFormed(utf8)) return std::nullopt;
  return std::wstring(Iterator(utf8.data()), Iterator(utf8.data() + utf8.size()));
}

}  // namespace

std::optional<MatchTable> CollectMatches(std::string_view patternUtf8, std::string_view subjectUtf8,
                                         const MatchSwitches& switches) {
  const std::optional<std::string> dialect = ToEngineSyntax(patternUtf8, kBoostGaps);
  if (!dialect) return std::nullopt;
  const std::optional<std::wstring> pattern = PatternUnits(*dialect);
  if (!pattern || !utf8_codec::IsWellFormed(subjectUtf8)) return std::nullopt;
  // Compiling reports its errors by status(); only memory exhaustion can throw here.
  try {
    const Pattern compiled(pattern->data(), pattern->data() + pattern->size(),
                           SyntaxFlags(switches));
    if (compiled.status() != 0) return std::nullopt;
    BoostEngine engine(compiled, subjectUtf8);
    return ScanMatches(engine, static_cast<int>(compiled.mark_count()), switches.global);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace qoravel
