// SongFileName over arbitrary singers and song names: one safe name inside the folder, within the
// length limit, never a Windows device name nor one of the partial files' names, " - " and the
// start of the song always kept, and two rows that differ never sharing a name.
// Input: the extension's choice, then the singer NUL the song name.
#include <array>
#include <string_view>

#include "fuzz_input.h"
#include "music/song_file.h"
#include "system/files.h"
#include "system/partial_file.h"
#include "textcore/codepage.h"

namespace {

// What Windows takes for a device, checked on the UTF-8 name independently of the program's own.
bool WindowsDevice(std::string_view name) {
  std::string base(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (base == device) return true;
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
         base[3] >= '0' && base[3] <= '9';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qoravel;
  static constexpr std::array<const char*, 4> kExtensions = {".mp3", ".flac", ".ogg", ".m4a"};
  fuzz::FuzzInput input(data, size);
  const Text extension = kExtensions[input.Byte() % kExtensions.size()];
  // Longer pieces only repeat what these show: 300 bytes are past the limit whatever they hold.
  constexpr std::size_t kLongestPiece = kLongestFileName + 45;
  const Text singer = input.NextText().substr(0, kLongestPiece);
  const Text song = input.NextText().substr(0, kLongestPiece);
  const Text folder = "/m";
  const Text path = SongFileName(folder, singer, song, extension);
  FUZZ_CHECK(path.size() > folder.size() + 1 && path.starts_with(folder + kPathSeparator));
  const Text name = path.substr(folder.size() + 1);
  FUZZ_CHECK(FileNameUnits(name) <= kLongestFileName);
  FUZZ_CHECK(name.ends_with(extension));
  FUZZ_CHECK(!IsPartialFileName(name));
  const std::string utf8 = GbkToUtf8(name);
  // Nothing that separates folders or that a file name may not hold on either platform.
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    FUZZ_CHECK(byte >= 0x20 && byte != 0x7f);
    FUZZ_CHECK(std::string_view(R"(\/:*?"<>|)").find(c) == std::string_view::npos);
  }
  FUZZ_CHECK(!WindowsDevice(utf8));
  // Whole when it fits (a device name's full-width letter adds up to 2 units); else " - "
  // follows the singer's part, some of the song follows it, and the tag ends it.
  const Text stem = SongFileStem(singer, song);
  const bool whole = name.size() >= stem.size() + extension.size();
  if (FileNameUnits(stem + extension) + 2 <= kLongestFileName) FUZZ_CHECK(whole);
  if (!whole) {
    const std::size_t joint = name.find(" - ");
    FUZZ_CHECK(joint != Text::npos);
    const std::size_t tag = name.size() - extension.size() - 9;
    FUZZ_CHECK(name[tag] == '~');
    FUZZ_CHECK(song.empty() || tag > joint + 3);
  }
  // Another row, differing in its song's last byte, gets another name (a whole name differs in
  // that byte anyway).
  if (!whole) {
    const Text other = SongFileName(folder, singer, song + "x", extension);
    FUZZ_CHECK(other != SongFileName(folder, singer, song + "y", extension));
  }
  return 0;
}
