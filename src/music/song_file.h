// The name a downloaded song's file gets in the save folder, and the kind of audio its first
// bytes show. Safe on any thread.
#pragma once

#include <string_view>

#include "textcore/text.h"

namespace qoravel {

// "singer - song name" made into one file name that Windows and Linux both accept: each of
// \ / : * ? " < > | becomes its full-width form and each control character a blank, so that the
// name never holds a separator and never leads out of the save folder.
Text SongFileStem(const Text& singer, const Text& songName);

// save folder + "/" + stem + extension, the stem shortened on a character boundary when the name
// would be longer than a file name may be. The name always ends in the extension, so it is never
// "." or ".." and never ends in a dot or a blank.
Text SongFileName(const Text& saveFolder, const Text& stem, const Text& extension);

// ".flac", ".ogg", ".m4a" or ".mp3" for a body that starts with these bytes (at least its first
// 12 bytes when it has them); ".mp3" for anything not recognised.
Text AudioExtension(std::string_view firstBytes);
inline constexpr std::size_t kAudioSignatureBytes = 12;

}  // namespace qoravel
