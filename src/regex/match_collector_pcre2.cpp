#include "regex/match_collector.h"

#include <cstdint>

#include "regex/match_scan.h"
#include "regex/pattern_dialect.h"
#include "regex/pcre2_handles.h"

namespace qoravel {
namespace {

// Options that bring PCRE2 close to the ECMAScript dialect: \w, \d and \s stay ASCII (no UCP);
// "." and the anchors see CR, LF and CRLF as line breaks (set in the compile context); \u hhhh
// and \x hh as ECMAScript reads them; a back-reference to an unset group matches the empty
// text; [] matches nothing; $ without multiline matches only at the very end. \C is refused
// so that no match can begin or end inside a character.
constexpr std::uint32_t kDialectOptions = PCRE2_UTF | PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF |
                                          PCRE2_ALLOW_EMPTY_CLASS | PCRE2_DOLLAR_ENDONLY |
                                          PCRE2_NEVER_BACKSLASH_C;

// Steps one match attempt may take (PCRE2's own default). Reached in well under a second with
// JIT; an honest answer of the search service needs a few thousand steps per record.
constexpr std::uint32_t kMatchLimit = 10'000'000;
// Nesting of backtracking points for the interpreter, used only where JIT is not available.
constexpr std::uint32_t kDepthLimit = 1'000'000;
// Heap the interpreter may take for its backtracking frames, in KiB.
constexpr std::uint32_t kHeapLimitKib = 64 * 1024;
// JIT stack: starts small, may grow to this size for deeply nested repeats.
constexpr std::size_t kJitStackStartBytes = 32 * 1024;
constexpr std::size_t kJitStackMaxBytes = 4 * 1024 * 1024;

std::uint32_t CompileOptions(const MatchSwitches& switches) {
  std::uint32_t options = kDialectOptions;
  if (!switches.caseSensitive) options |= PCRE2_CASELESS;
  if (switches.multiline) options |= PCRE2_MULTILINE;
  return options;
}

// extraOptions: PCRE2_ANCHORED for the code that tries one start only (JIT cannot take that
// option at match time).
pcre2_handles::Code Compile(std::string_view pattern, const MatchSwitches& switches,
                            std::uint32_t extraOptions) {
  pcre2_handles::CompileContext context(pcre2_compile_context_create(nullptr));
  if (!context) return nullptr;
  pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANYCRLF);
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_handles::Code code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()),
                                         pattern.size(), CompileOptions(switches) | extraOptions,
                                         &errorCode, &errorOffset, context.get()));
  // Without JIT (unsupported platform or option) pcre2_match falls back to the interpreter.
  if (code) (void)pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
  return code;
}

// The limits every match attempt runs under, and the JIT stack they share.
struct MatchSetup {
  pcre2_handles::MatchContext context;
  pcre2_handles::JitStack jitStack;
};

std::optional<MatchSetup> CreateMatchSetup() {
  MatchSetup setup{pcre2_handles::MatchContext(pcre2_match_context_create(nullptr)),
                   pcre2_handles::JitStack(
                       pcre2_jit_stack_create(kJitStackStartBytes, kJitStackMaxBytes, nullptr))};
  if (!setup.context) return std::nullopt;
  pcre2_set_match_limit(setup.context.get(), kMatchLimit);
  pcre2_set_depth_limit(setup.context.get(), kDepthLimit);
  pcre2_set_heap_limit(setup.context.get(), kHeapLimitKib);
  // Without a stack of its own JIT keeps to a small one on the machine stack.
  if (setup.jitStack) pcre2_jit_stack_assign(setup.context.get(), nullptr, setup.jitStack.get());
  return setup;
}

// The errors of a match attempt that ran into one of the bounds set in CreateMatchSetup.
bool IsLimit(int result) {
  return result == PCRE2_ERROR_MATCHLIMIT || result == PCRE2_ERROR_DEPTHLIMIT ||
         result == PCRE2_ERROR_HEAPLIMIT || result == PCRE2_ERROR_JIT_STACKLIMIT ||
         result == PCRE2_ERROR_NOMEMORY;
}

// The pattern over a UTF-8 subject, offsets in bytes.
class Pcre2Engine : public MatchEngine {
 public:
  Pcre2Engine(std::string_view pattern, std::string_view subject, const MatchSwitches& switches,
              pcre2_handles::Code code, MatchSetup setup)
      : pattern_(pattern),
        subject_(subject),
        switches_(switches),
        code_(std::move(code)),
        setup_(std::move(setup)),
        data_(pcre2_match_data_create_from_pattern(code_.get(), nullptr)) {}

  bool Ready() const { return data_ != nullptr; }

  int GroupCount() const {
    std::uint32_t groups = 0;
    pcre2_pattern_info(code_.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
    return static_cast<int>(groups);
  }

  SearchResult Search(std::size_t start, bool anchored) override {
    const pcre2_code* code = anchored ? AnchoredCode() : code_.get();
    if (code == nullptr) return SearchResult::kFailed;
    lastResult_ = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject_.data()), subject_.size(),
                              start, options_, data_.get(), setup_.context.get());
    // A subject that is not UTF-8 cannot be run at all.
    const bool ran = lastResult_ >= 0 || lastResult_ == PCRE2_ERROR_NOMATCH || IsLimit(lastResult_);
    if (!ran) return SearchResult::kFailed;
    // The subject was checked in full by the first search; checking it again before every
    // search would make the scan quadratic.
    options_ = PCRE2_NO_UTF_CHECK;
    if (lastResult_ == PCRE2_ERROR_NOMATCH) return SearchResult::kNoMatch;
    return IsLimit(lastResult_) ? SearchResult::kRunaway : SearchResult::kMatch;
  }

  std::size_t MatchBegin() const override { return Ovector()[0]; }
  std::size_t MatchEnd() const override { return Ovector()[1]; }
  void AppendMatch(MatchTable& table) override { table.Append(Ovector(), lastResult_); }
  std::size_t SubjectLength() const override { return subject_.size(); }

  std::size_t NextCharacter(std::size_t offset) const override {
    ++offset;
    while (offset < subject_.size() &&
           (static_cast<unsigned char>(subject_[offset]) & 0xC0) == 0x80) {
      ++offset;
    }
    return offset;
  }

 private:
  const PCRE2_SIZE* Ovector() const { return pcre2_get_ovector_pointer(data_.get()); }

  // Compiled when an attempt first runs away, which honest subjects never make happen.
  const pcre2_code* AnchoredCode() {
    if (!anchored_) anchored_ = Compile(pattern_, switches_, PCRE2_ANCHORED);
    return anchored_.get();
  }

  std::string_view pattern_;
  std::string_view subject_;
  MatchSwitches switches_;
  pcre2_handles::Code code_;
  pcre2_handles::Code anchored_;
  MatchSetup setup_;
  pcre2_handles::MatchData data_;
  std::uint32_t options_ = 0;
  int lastResult_ = 0;
};

}  // namespace

std::optional<MatchTable> CollectMatches(std::string_view patternUtf8, std::string_view subjectUtf8,
                                         const MatchSwitches& switches) {
  const std::optional<std::string> pattern = ToEngineSyntax(patternUtf8, {});
  if (!pattern) return std::nullopt;
  pcre2_handles::Code code = Compile(*pattern, switches, 0);
  if (!code) return std::nullopt;
  std::optional<MatchSetup> setup = CreateMatchSetup();
  if (!setup) return std::nullopt;
  Pcre2Engine engine(*pattern, subjectUtf8, switches, std::move(code), std::move(*setup));
  if (!engine.Ready()) return std::nullopt;
  return ScanMatches(engine, engine.GroupCount(), switches.global);
}

}  // namespace qoravel
