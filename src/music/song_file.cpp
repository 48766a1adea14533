#include "music/song_file.h"

#include "textcore/codepage.h"
#include "ui/files.h"

namespace qoravel {

namespace {

constexpr unsigned char kFirstLeadByte = 0x81;
constexpr unsigned char kLastControl = 0x1f;
constexpr unsigned char kDelete = 0x7f;

// The full-width stand-in of a character no file name may hold, or null for any other byte.
const char* FullWidthFor(char c) {
  switch (c) {
    case '\\':
      return "＼";
    case '/':
      return "／";
    case ':':
      return "：";
    case '*':
      return "＊";
    case '?':
      return "？";
    case '"':
      return "＂";
    case '<':
      return "＜";
    case '>':
      return "＞";
    case '|':
      return "｜";
    default:
      return nullptr;
  }
}

void AppendSafe(const Text& piece, Text& name) {
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const auto byte = static_cast<unsigned char>(piece[i]);
    // A two-byte character is kept whole: its trail byte may be "\" or "|".
    if (byte >= kFirstLeadByte && byte != 0xff && i + 1 < piece.size()) {
      name.append(piece, i, 2);
      ++i;
    } else if (byte <= kLastControl || byte == kDelete) {
      name += ' ';
    } else if (const char* wide = FullWidthFor(piece[i])) {
      name += Utf8ToGbk(wide);
    } else {
      name += piece[i];
    }
  }
}

// Where the last whole character before `limit` ends.
std::size_t CharacterBoundaryBefore(const Text& text, std::size_t limit) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t width = byte >= kFirstLeadByte && byte != 0xff && i + 1 < text.size() ? 2 : 1;
    if (i + width > limit) break;
    i += width;
    end = i;
  }
  return end;
}

bool StartsWith(std::string_view bytes, std::size_t offset, std::string_view signature) {
  return bytes.size() >= offset + signature.size() &&
         bytes.substr(offset, signature.size()) == signature;
}

}  // namespace

Text SongFileStem(const Text& singer, const Text& songName) {
  Text stem;
  AppendSafe(singer, stem);
  stem += " - ";
  AppendSafe(songName, stem);
  return stem;
}

Text SongFileName(const Text& saveFolder, const Text& stem, const Text& extension) {
  Text name = stem + extension;
  // Drops one character at a time from the stem's end: few names are ever too long.
  for (std::size_t keep = stem.size(); !FileNameFits(name) && keep > 0;) {
    keep = CharacterBoundaryBefore(stem, keep - 1);
    name = stem.substr(0, keep) + extension;
  }
  return TextConcat(saveFolder, Text(1, kPathSeparator), name);
}

Text AudioExtension(std::string_view firstBytes) {
  if (StartsWith(firstBytes, 0, "fLaC")) return ".flac";
  if (StartsWith(firstBytes, 0, "OggS")) return ".ogg";
  if (StartsWith(firstBytes, 4, "ftyp")) return ".m4a";
  return ".mp3";  // ID3 tags, MPEG frames and whatever else the service sends
}

}  // namespace qoravel
