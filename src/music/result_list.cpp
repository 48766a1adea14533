/*
 * Turns a search answer into result-list rows. FillRows clears the window's list and runs one song
 * pattern through whatever compile-and-run call its caller passes. It then copies seven groups of
 * each match into the shared AppState and into a new row. The two public entry points differ only
 * in whether the engine gets the answer as code page 936 text or as UTF-8 it reads itself.
 */
#include "music/result_list.h"

#include <utility>

#include "music/song_pattern.h"
#include "regex/regex_object.h"
#include "textcore/codepage.h"

namespace qoravel {

// Built once, on the first call, and kept for the program's life. A spare lazy group between most
// keys takes whatever lies there. Before HqUrl and LqUrl the pattern wants quote, comma, quote
// with nothing between, so a space there lets the SqUrl value run on into a later record.
const Text& SongPattern() {
  static const Text pattern =
      "SongName#引号:#引号(.*?)#引号(.*?)Artist#引号:#引号(.*?)#引号(.*?)Length#引号:#引号(.*?)#"
      "引号(.*?)"
      "FlacUrl#引号:#引号(.*?)#引号(.*?)SqUrl#引号:#引号(.*?)#引号,#引号HqUrl#引号:#引号(.*?)#引号,"
      "#引号"
      "LqUrl#引号:#引号(.*?)#引号"_gbk;
  return pattern;
}

namespace {

// Clears the list, runs the song pattern by run(regex, pattern) -> bool and fills the rows.
template <typename Run>
int FillRows(WindowOps& window, AppState& state, Run run) {
  RegexObject regex;
  // The list is cleared before the pattern runs, so a failed search leaves it empty rather than
  // showing the previous results.
  window.ClearRows();
  if (!run(regex, SongPattern())) {
    window.ShowMessage("正则创建失败，请检查正则表达式语句是否有误！"_gbk, kIconError);
    return 0;
  }
  const int matches = regex.MatchCount();
  if (matches == 0) {
    window.ShowMessage("匹配失败，请检检查正则语句是否有误，数量：0"_gbk, kIconError);
    return 0;
  }
  const Text space = " ";
  const Text enumerationComma = "、"_gbk;
  // Match indices start at 1. The state's fields end up holding the last song, and they stay
  // untouched when nothing matches.
  for (int i = 1; i <= matches; ++i) {
    // Each "?" in the name becomes one space, and each ";" between singers becomes the enumeration
    // comma.
    state.songName =
        ReplacePairs(regex.SubMatchText(i, kSongFieldGroups[0]), {}, 0, false, "?", space);
    state.artist = ReplacePairs(regex.SubMatchText(i, kSongFieldGroups[1]), {}, 0, false, ";",
                                enumerationComma);
    state.duration = regex.SubMatchText(i, kSongFieldGroups[2]);
    state.flacUrl = regex.SubMatchText(i, kSongFieldGroups[3]);
    state.sqUrl = regex.SubMatchText(i, kSongFieldGroups[4]);
    state.hqUrl = regex.SubMatchText(i, kSongFieldGroups[5]);
    state.lqUrl = regex.SubMatchText(i, kSongFieldGroups[6]);
    // The row index InsertRow returns is kept as lastRow; after three matches it is 2.
    state.lastRow = window.InsertRow();
    const Text* row[kColumnCount] = {&state.songName, &state.artist, &state.duration,
                                     &state.flacUrl,  &state.sqUrl,  &state.hqUrl,
                                     &state.lqUrl};
    for (int column = 0; column < kColumnCount; ++column) {
      window.SetCellText(state.lastRow, column, *row[column]);
    }
  }
  return matches;
}

}  // namespace

int FillResultList(WindowOps& window, AppState& state, const Text& answer) {
  return FillRows(window, state, [&answer](RegexObject& regex, const Text& pattern) {
    return regex.CompileAndExecute(pattern, answer, /*caseSensitive=*/false,
                                   /*multiline=*/false, /*global=*/true, /*quoteMarkers=*/true);
  });
}

int FillResultListFromUtf8(WindowOps& window, AppState& state, Text answerUtf8) {
  return FillRows(window, state, [&answerUtf8](RegexObject& regex, const Text& pattern) {
    // The lambda runs once, so moving the captured answer into the engine gives up the caller's
    // copy only after it is read.
    return regex.CompileAndExecuteOnUtf8(pattern, std::move(answerUtf8), /*caseSensitive=*/false,
                                         /*multiline=*/false, /*global=*/true,
                                         /*quoteMarkers=*/true);
  });
}

Text ReplacePairs(const Text& text, std::optional<int> count, int start, bool caseSensitive,
                  const Text& find1, const Text& replacement1, const Text& find2,
                  const Text& replacement2, const Text& find3, const Text& replacement3,
                  const Text& find4, const Text& replacement4, const Text& find5,
                  const Text& replacement5) {
  // start is a 1-based position: for "aaaa" with start 3, only the last two "a"s are replaced.
  const int from = start == 0 ? 1 : start;
  const Text* pairs[][2] = {{&find1, &replacement1},
                            {&find2, &replacement2},
                            {&find3, &replacement3},
                            {&find4, &replacement4},
                            {&find5, &replacement5}};
  Text current = text;
  // Pairs apply in turn, each to the previous result. Unused pairs default to empty texts, and per
  // the tests an empty find changes nothing.
  for (const auto& pair : pairs) {
    current = TextReplace(current, *pair[0], *pair[1], from, count, caseSensitive);
  }
  return current;
}

}  // namespace qoravel
