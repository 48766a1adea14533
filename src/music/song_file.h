// The name a downloaded song's file gets in the save folder. Safe on any thread.
#pragma once

#include <optional>

#include "textcore/text.h"

namespace qoravel {

// save folder + "/" + singer + " - " + song name + ".mp3", joined as they are. Nothing when the
// singer or the song name holds a "/": such a name could lead out of the save folder.
std::optional<Text> SongFileName(const Text& saveFolder, const Text& singer, const Text& songName);

}  // namespace qoravel
