// The scan of one pattern over one subject, the same for every engine: where the next attempt
// starts, how an empty match advances, and how a runaway attempt is bounded. An engine supplies
// single searches; the scan decides what to do with their results. No shared state.
#pragma once

#include <cstddef>
#include <optional>

#include "regex/match_table.h"

namespace qoravel {

enum class SearchResult {
  kMatch,    // the engine holds a match; AppendMatch adds it
  kNoMatch,  // no attempt from the start on matched
  kRunaway,  // an attempt reached the engine's bound (steps, depth, memory)
  kFailed,   // the engine cannot run this subject at all
};

// One compiled pattern over one subject, in the engine's own code units.
class MatchEngine {
 public:
  virtual ~MatchEngine() = default;
  // The leftmost match whose attempt begins at or after start; anchored: only at start.
  virtual SearchResult Search(std::size_t start, bool anchored) = 0;
  // The last match's start and end.
  virtual std::size_t MatchBegin() const = 0;
  virtual std::size_t MatchEnd() const = 0;
  // Adds the last match to the table, as UTF-8 byte spans of the subject.
  virtual void AppendMatch(MatchTable& table) = 0;
  virtual std::size_t SubjectLength() const = 0;
  // The offset just past the character that begins at offset.
  virtual std::size_t NextCharacter(std::size_t offset) const = 0;
};

// Attempts that may run into the engine's bound in one scan before it ends there, keeping the
// matches found: a runaway costs a bounded time, and the matches after a few broken records
// are still found.
inline constexpr int kRunawayAttempts = 8;

// Every match (the first only unless global), scanning on where the last one ended, one
// character further after an empty match. An attempt that runs away counts as not matching at
// its start; the scan goes on from the next character until kRunawayAttempts have run away.
// Nothing when the engine failed.
[[nodiscard]] std::optional<MatchTable> ScanMatches(MatchEngine& engine, int groupCount,
                                                    bool global);

}  // namespace qoravel
