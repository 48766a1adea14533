// Many rows of the search's list downloaded at once through one DownloadQueue, as the command
// line runs them: a line per song when it ends ("已保存：PATH", or "原因：歌手 - 歌名：REASON"),
// on a terminal a block of progress lines kept under them (one per running download, then the
// totals so far), and the totals at the end ("成功 N，失败 M，跳过 K"). Main thread.
#pragma once

#include <vector>

#include "app/terminal.h"
#include "ui/app_state.h"
#include "ui/memory_window.h"

namespace qoravel {

struct BatchChoice {
  std::vector<int> rows;  // counted from 1, each present in the window
  int quality = 0;        // a quality column, or kBestQuality
  int jobs = 3;           // downloads at once, 1 to 6
};

// Exit status: success when every song was saved or skipped, the interrupted one after Ctrl-C
// (what was fetched stays for a resume).
int RunBatchDownload(MemoryWindow& window, const AppState& state, const BatchChoice& choice,
                     StopRequests& stop, bool terminal);

}  // namespace qoravel
