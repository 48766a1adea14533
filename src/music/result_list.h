// Turns the search service's answer (JSON text, in code page 936 or as it arrives) into rows of
// the result list.
// Runs inside the search button's handler, on the search's own thread in the window.
#pragma once

#include <optional>

#include "textcore/text.h"
#include "ui/app_state.h"
#include "ui/window_ops.h"

namespace qoravel {

// Clears the list, runs the song pattern over the answer and appends one row per match, staging
// each song's fields in the state. Returns the number of rows added, or 0 after showing a failure
// message (icon 16) when the pattern cannot run or finds nothing.
int FillResultList(WindowOps& window, AppState& state, const Text& answer);

// The same rows from the answer as it arrives (UTF-8), as FillResultList over
// Utf8ToGbk(answerUtf8) gives them, without holding that second form: the pattern reads the
// answer in its own storage.
int FillResultListFromUtf8(WindowOps& window, AppState& state, Text answerUtf8);

// Applies up to five find/replacement pairs in turn, each to the result of the one before.
// start 0 means 1; a count given (whatever its value) limits every pair to that many replacements.
Text ReplacePairs(const Text& text, std::optional<int> count, int start, bool caseSensitive,
                  const Text& find1, const Text& replacement1, const Text& find2 = {},
                  const Text& replacement2 = {}, const Text& find3 = {},
                  const Text& replacement3 = {}, const Text& find4 = {},
                  const Text& replacement4 = {}, const Text& find5 = {},
                  const Text& replacement5 = {});

}  // namespace qoravel
