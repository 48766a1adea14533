// The name a downloaded song's file gets in the save folder, and the kind of audio its first
// bytes show. Safe on any thread.
#pragma once

#include <string_view>

#include "textcore/text.h"

namespace qoravel {

// "singer - song name" with each character no file name may hold made safe: each of
// \ / : * ? " < > | becomes its full-width form, each control character a blank and a lead byte
// without its trail byte "？", so that the name never holds a separator and never leads out of
// the save folder. What names one row's file
// (and its partial file's key), before any shortening.
Text SongFileStem(const Text& singer, const Text& songName);

// save folder + separator + the song's file name: "singer - song name" made safe as by
// SongFileStem, then the extension. The same name on every platform, and one Windows can make:
// a singer whose part before the first dot is a device name (con, NUL, aux, COM1, LPT1,
// CONIN$, ...) gets its first letter in full-width form. A name longer than a file name may be
// is shortened on character boundaries, singer and song each, so that " - " and the start of the
// song survive, and gets "~" and 8 hexadecimal digits of the whole singer and song before the
// extension, so that two rows never share a name. The name always ends in the extension: it is
// never "." or ".." and never ends in a dot or a blank.
Text SongFileName(const Text& saveFolder, const Text& singer, const Text& songName,
                  const Text& extension);

// ".flac", ".ogg", ".m4a" or ".mp3" for a body that starts with these bytes (at least its first
// 12 bytes when it has them); ".mp3" for anything not recognised.
Text AudioExtension(std::string_view firstBytes);
inline constexpr std::size_t kAudioSignatureBytes = 12;

}  // namespace qoravel
