// One row's download at once, as the command line's `download --row N` runs it: StartDownload
// hands a worker its own copies of everything it needs; each worker runs on its own detached
// thread and reaches the window only through the window operations. The window must outlive the
// workers (WaitForDownloads before tearing it down). The main window's downloads go through the
// queue instead (window_downloads.h).
#pragma once

#include <cstdint>
#include <functional>

#include "textcore/text.h"
#include "ui/app_state.h"
#include "ui/window_ops.h"

namespace qoravel {

// Bytes received and the stated total (-1 while unknown), called on the worker's thread.
using DownloadProgress = std::function<void(std::int64_t received, std::int64_t total)>;

// Downloads the selected row's quality (column 3, 4, 5 or 6): stores the selected row's cell in
// chosenUrl and starts a worker for it, or shows "暂无此音质资源" when that cell is empty.
// The worker fetches the address into the save folder as "singer - song" with the extension its
// content calls for, reports its progress (ShowDownloadStatus) and shows "下载成功" or "下载失败"
// with the saved path or the reason (ShowDownloadOutcome). A failed download leaves any existing
// file of that name as it was. A stopped download shows no outcome.
void StartDownload(WindowOps& window, AppState& state, int column, DownloadProgress progress = {});

// Stops every download running now, soon and from any thread: each keeps its partial file when
// it can be resumed, shows its last status (done) and no outcome box. Downloads started later
// run as usual. WaitForDownloads then waits for them to end.
void StopDownloads();
// How many stopped or cut downloads kept their partial file for a later resume, since start.
[[nodiscard]] int DownloadsKeptForResume();

// Blocks until every worker started so far has ended.
void WaitForDownloads();
[[nodiscard]] int RunningDownloads();

}  // namespace qoravel
