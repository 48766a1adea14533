// The handlers a main window runs for its user's events, whatever toolkit draws it. Every handler
// runs on the UI thread except the search, which runs on a thread of its own so that the window
// stays responsive; no other event runs code of the program's own.
#pragma once

#include <functional>
#include <vector>

#include "ui/window_ops.h"

namespace qoravel {

struct WindowHandlers {
  // 搜索 clicked (or Enter): runs off the UI thread, one at a time; its window calls are served
  // by the UI thread.
  std::function<void(WindowOps&)> searchClicked;
  // Menu items 1-4 (columns 3-6) and 6 (kBestQualityChoice), for every selected row.
  std::function<void(WindowOps&, int column)> qualityChosen;
  // A button or key of the download list acting on the downloads `ids` (empty: on all).
  std::function<void(ListAction action, const std::vector<int>& ids)> downloadListAction;
  // The window is closing: running downloads stop and keep their partial files. UI thread, after
  // the window operations have released every waiting worker.
  std::function<void()> stopDownloads;
  // Once, after the window's first frame: start-up work the first paint does not need. False when
  // the program cannot go on (it has said why in a box): the window closes and the process ends
  // with status 1.
  std::function<bool(WindowOps&)> windowShown;
};

}  // namespace qoravel
