// AppState: the one process-wide record of the program. Touched by the handlers, one at a time
// (the search on its own thread while 搜索 is disabled, the others on the UI thread); download
// workers get copies of what they need, never a reference into it.
#pragma once

#include "textcore/text.h"

namespace qoravel {

struct AppState {
  Text saveFolder;
  Text songName;  // staging fields: the last song added to the list
  Text artist;
  Text duration;
  Text flacUrl;
  Text sqUrl;
  Text hqUrl;
  Text lqUrl;
  int lastRow = 0;
  Text chosenUrl;
};

// Releases the texts at exit: saveFolder, the seven staging fields, chosenUrl. A search still
// running on its own thread may be writing the staging fields: they are then left to it, since
// the process ends right after and releasing them under its hands could corrupt the heap.
void ReleaseAppState(AppState& state, bool searchStillRunning = false);

}  // namespace qoravel
