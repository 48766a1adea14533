#include "regex/match_scan.h"

#include <optional>

namespace qoravel {
namespace {

// Starts tried one at a time after a runaway one before the engine searches on its own again:
// a few records of a service's answer.
constexpr std::size_t kQuietStarts = 4096;

class Scan {
 public:
  Scan(MatchEngine& engine, int groupCount, bool global)
      : engine_(engine), global_(global), table_(groupCount) {}

  std::optional<MatchTable> Run() {
    std::size_t start = 0;
    for (;;) {
      SearchResult result = engine_.Search(start, /*anchored=*/false);
      // The engine does not say which attempt ran away: the attempts from start on are made
      // again one by one, each under the bound of its own.
      if (result == SearchResult::kRunaway) result = SearchOneStartAtATime(start);
      if (result == SearchResult::kFailed) return std::nullopt;
      if (result != SearchResult::kMatch) break;
      engine_.AppendMatch(table_);
      if (!global_ || !Advance(start)) break;
    }
    return std::move(table_);
  }

 private:
  // Anchored attempts from start until one matches or the subject ends; a runaway attempt is
  // passed over. start moves to where the last attempt began.
  SearchResult SearchOneStartAtATime(std::size_t& start) {
    std::size_t quietStarts = 0;  // attempts since the last runaway one, once one was found
    bool passedRunaway = false;
    for (;;) {
      const SearchResult result = engine_.Search(start, /*anchored=*/true);
      if (result == SearchResult::kMatch || result == SearchResult::kFailed) return result;
      if (result == SearchResult::kRunaway) {
        if (++runaways_ >= kRunawayAttempts) return result;
        passedRunaway = true;
        quietStarts = 0;
      }
      if (start >= engine_.SubjectLength()) return SearchResult::kNoMatch;
      start = engine_.NextCharacter(start);
      // Runaway starts come in clusters (the records of one broken stretch); well past the
      // last one the engine searches on its own again, at its own speed.
      if (passedRunaway && ++quietStarts == kQuietStarts) {
        const SearchResult next = engine_.Search(start, /*anchored=*/false);
        if (next != SearchResult::kRunaway) return next;
        passedRunaway = false;
      }
    }
  }

  // Where the scan goes on after a match, as in ECMAScript: where it ended, one character
  // further after an empty match. False at the end of the subject.
  bool Advance(std::size_t& start) const {
    const std::size_t begin = engine_.MatchBegin();
    const std::size_t end = engine_.MatchEnd();
    if (begin < end && end > start) {
      start = end;
      return true;
    }
    const std::size_t from = end > start ? end : start;
    if (from >= engine_.SubjectLength()) return false;
    start = engine_.NextCharacter(from);
    return true;
  }

  MatchEngine& engine_;
  bool global_;
  MatchTable table_;
  int runaways_ = 0;
};

}  // namespace

std::optional<MatchTable> ScanMatches(MatchEngine& engine, int groupCount, bool global) {
  return Scan(engine, groupCount, global).Run();
}

}  // namespace qoravel
