/*
 * Frees AppState's texts at exit by swapping each one with an empty Text. The staging fields are
 * skipped while a search is still running.
 */
#include "ui/app_state.h"

namespace qoravel {

void ReleaseAppState(AppState& state, bool searchStillRunning) {
  Text().swap(state.saveFolder);
  if (!searchStillRunning) {
    for (Text* field : {&state.songName, &state.artist, &state.duration, &state.flacUrl,
                        &state.sqUrl, &state.hqUrl, &state.lqUrl}) {
      Text().swap(*field);
    }
  }
  Text().swap(state.chosenUrl);
}

}  // namespace qoravel
