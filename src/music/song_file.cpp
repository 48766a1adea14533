#include "music/song_file.h"

namespace qoravel {

namespace {

// A GBK trail byte is never below 0x40, so a "/" byte in a text is always the separator itself.
constexpr char kSeparator = '/';

}  // namespace

std::optional<Text> SongFileName(const Text& saveFolder, const Text& singer, const Text& songName) {
  if (singer.find(kSeparator) != Text::npos || songName.find(kSeparator) != Text::npos) {
    return std::nullopt;
  }
  return TextConcat(saveFolder, "/", singer, " - ", songName, ".mp3");
}

}  // namespace qoravel
