#include "music/song_file.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "system/files.h"
#include "textcore/codepage.h"

namespace qoravel {

namespace {

constexpr unsigned char kFirstLeadByte = 0x81;
constexpr unsigned char kLastControl = 0x1f;
constexpr unsigned char kDelete = 0x7f;
constexpr std::string_view kJoint = " - ";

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

// Whether a two-byte character starts at i: its trail byte may be "\" or "|". A lead byte
// before anything else (a "/" or a control character) is no character's start.
bool TwoByteAt(const Text& text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < kFirstLeadByte || lead == 0xff || i + 1 >= text.size()) return false;
  const auto trail = static_cast<unsigned char>(text[i + 1]);
  return (trail >= 0x40 && trail <= 0x7e) || (trail >= 0x80 && trail <= 0xfe);
}

Text Safe(const Text& piece) {
  Text name;
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const auto byte = static_cast<unsigned char>(piece[i]);
    if (TwoByteAt(piece, i)) {
      name.append(piece, i, 2);
      ++i;
    } else if (byte >= kFirstLeadByte && byte != 0xff) {
      // A lead byte without its trail would take the next byte as one, and a character's "\"
      // or "|" trail byte after it could then stand alone: it becomes what cannot be shown.
      name += Utf8ToGbk("？");
    } else if (byte <= kLastControl || byte == kDelete) {
      name += ' ';
    } else if (const char* wide = FullWidthFor(piece[i])) {
      name += Utf8ToGbk(wide);
    } else {
      name += piece[i];
    }
  }
  return name;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Windows takes a name whose part before the first dot, blanks at its end left out, is one of
// these for a device, whatever its case.
bool IsDeviceName(const Text& name) {
  std::string_view base(name);
  base = base.substr(0, base.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  std::string upper;
  for (char c : base) upper += Upper(c);
  static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN",    "AUX",
                                                               "NUL", "CONIN$", "CONOUT$"};
  if (std::find(kDevices.begin(), kDevices.end(), upper) != kDevices.end()) return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         upper[3] >= '0' && upper[3] <= '9';
}

// The full-width form of an ASCII letter, in code page 936.
Text FullWidthLetter(char c) {
  const char32_t wide = c >= 'a' ? U'ａ' + (c - 'a') : U'Ａ' + (c - 'A');
  const std::string utf8 = {static_cast<char>(0xE0 | (wide >> 12)),
                            static_cast<char>(0x80 | ((wide >> 6) & 0x3f)),
                            static_cast<char>(0x80 | (wide & 0x3f))};
  return Utf8ToGbk(utf8);
}

// The singer made safe, so that the name it starts is never a device's (every device name starts
// with a letter). A singer without a dot never is: " - " follows it.
Text SafeSinger(const Text& singer) {
  Text safe = Safe(singer);
  if (IsDeviceName(TextConcat(safe, kJoint))) safe = FullWidthLetter(safe[0]) + safe.substr(1);
  return safe;
}

// The ends of the whole characters of the text, in order.
std::vector<std::size_t> CharacterEnds(const Text& text) {
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < text.size();) {
    i += TwoByteAt(text, i) ? 2 : 1;
    ends.push_back(i);
  }
  return ends;
}

// The longest start of the text, on a character boundary, at most `units` file-name units long.
Text CutTo(const Text& text, std::size_t units) {
  if (FileNameUnits(text) <= units) return text;
  // No character is shorter than one unit: more than `units` characters never fit.
  std::vector<std::size_t> ends = CharacterEnds(text);
  if (ends.size() > units) ends.resize(units);
  std::size_t low = 0, high = ends.size();  // the first `low` characters fit
  while (low < high) {
    const std::size_t middle = (low + high + 1) / 2;
    if (FileNameUnits(text.substr(0, ends[middle - 1])) <= units) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return text.substr(0, low == 0 ? 0 : ends[low - 1]);
}

// "~" and 8 hexadecimal digits of the singer and the song as they came: FNV-1a, 32 bits.
Text UniqueTag(const Text& singer, const Text& songName) {
  std::uint32_t hash = 2166136261u;
  auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 16777619u;
  };
  for (char c : singer) mix(static_cast<unsigned char>(c));
  mix(0);  // never in a text: "a" + "bc" and "ab" + "c" differ
  for (char c : songName) mix(static_cast<unsigned char>(c));
  char tag[10];
  std::snprintf(tag, sizeof tag, "~%08x", static_cast<unsigned>(hash));
  return tag;
}

bool StartsWith(std::string_view bytes, std::size_t offset, std::string_view signature) {
  return bytes.size() >= offset + signature.size() &&
         bytes.substr(offset, signature.size()) == signature;
}

}  // namespace

Text SongFileStem(const Text& singer, const Text& songName) {
  return TextConcat(Safe(singer), kJoint, Safe(songName));
}

Text SongFileName(const Text& saveFolder, const Text& singer, const Text& songName,
                  const Text& extension) {
  const Text safeSinger = SafeSinger(singer);
  const Text safeSong = Safe(songName);
  Text name = TextConcat(safeSinger, kJoint, safeSong, extension);
  if (FileNameUnits(name) > kLongestFileName) {
    // The singer takes what the song leaves, but never more than half the room.
    const Text tag = UniqueTag(singer, songName);
    const std::size_t fixed = FileNameUnits(TextConcat(kJoint, tag, extension));
    const std::size_t room = kLongestFileName - std::min(fixed, kLongestFileName);
    const std::size_t songUnits = FileNameUnits(safeSong);
    const std::size_t singerRoom = std::max(room / 2, room - std::min(songUnits, room));
    const Text shortSinger = CutTo(safeSinger, singerRoom);
    const Text shortSong = CutTo(safeSong, room - FileNameUnits(shortSinger));
    name = TextConcat(shortSinger, kJoint, shortSong, tag, extension);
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
