// SaveSong: one download's fetch into its partial file in the save folder, resumed from what an
// earlier, interrupted download of the same address left there, and its rename to the song's
// name once whole. Runs on a download worker.
#pragma once

#include <cstdint>
#include <functional>

#include "textcore/text.h"

namespace qoravel {

struct SaveRequest {
  Text address;
  Text saveFolder;
  Text singer;  // the file is named after both (SongFileName)
  Text songName;
  std::function<void(std::int64_t received, std::int64_t total)> progress{};  // may be empty
  std::function<bool()> stopRequested{};                                      // may be empty
};

struct SaveResult {
  bool saved = false;
  bool stopped = false;  // ended by stopRequested
  bool kept = false;     // the partial file stays for a later download to resume
  Text savedPath;        // after a success
  Text reason;           // after a failure, in the user's words: "HTTP 404", "连接被拒绝", ...
};

SaveResult SaveSong(const SaveRequest& request);

}  // namespace qoravel
