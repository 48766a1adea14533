#include "system/partial_file.h"

#include <mutex>
#include <random>

#include "system/files.h"

namespace qoravel {

namespace {

// Every file a download streams into starts so, whatever its key.
constexpr std::string_view kPartialPrefix = ".qoravel-";
constexpr std::string_view kPartialSuffix = ".part";
constexpr std::string_view kNoteSuffix = ".note";
constexpr std::size_t kKeyDigits = 16;
constexpr int kPrivateNameAttempts = 100;
// A note holds an address, a validator and a length: anything longer is not one of ours.
constexpr std::size_t kLongestNote = 16384;

Text RandomKey() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::uint64_t value = generator();
  Text key(kKeyDigits, '0');
  for (char& digit : key) {
    digit = kHex[value & 0xf];
    value >>= 4;
  }
  return key;
}

Text PartialPath(const Text& folder, const Text& key) {
  return TextConcat(folder, Text(1, kPathSeparator),
                    TextConcat(Text(kPartialPrefix), key, Text(kPartialSuffix)));
}

// Removes the name only while it stands for a plain file of ours (and, given one, for that file).
void RemoveIfOurs(const Text& path, const FileIdentity* identity = nullptr) {
  if (path.empty()) return;
  const std::optional<OwnFileFacts> facts = OwnPlainFileAt(path);
  if (facts && (identity == nullptr || facts->identity == *identity)) RemoveFileName(path);
}

// Names tried for one song before its download gives up: "name (2)" to "name (99)".
constexpr int kMostNumberedNames = 99;
constexpr std::size_t kCompareChunk = 1 << 20;

// Whether the plain file of this user's at path holds exactly the bytes of `file`.
bool HoldsTheSameBytes(const OwnFile& file, const Text& path) {
  OwnFile other;
  if (other.Open(path, OwnCreate::kMustExist, false) != OwnOpen::kOpened ||
      other.Size() != file.Size()) {
    return false;
  }
  for (std::int64_t at = 0; at < file.Size(); at += kCompareChunk) {
    if (file.ReadAt(at, kCompareChunk) != other.ReadAt(at, kCompareChunk)) return false;
  }
  return true;
}

std::mutex& CommitMutex() {
  static std::mutex* mutex = new std::mutex;  // outlives detached download workers at exit
  return *mutex;
}

}  // namespace

bool IsPartialFileName(std::string_view name) {
  if (name.substr(0, kPartialPrefix.size()) != kPartialPrefix) return false;
  name.remove_prefix(kPartialPrefix.size());
  if (name.size() < kKeyDigits) return false;
  for (std::size_t i = 0; i < kKeyDigits; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  name.remove_prefix(kKeyDigits);
  if (name.substr(0, kPartialSuffix.size()) != kPartialSuffix) return false;
  name.remove_prefix(kPartialSuffix.size());
  return name.empty() || name == kNoteSuffix;
}

void RemoveStalePartialFiles(const Text& folder, std::chrono::seconds maxAge) {
  for (const Text& name : FolderEntryNames(folder)) {
    if (!IsPartialFileName(name)) continue;
    const Text path = TextConcat(folder, Text(1, kPathSeparator), name);
    const std::optional<OwnFileFacts> facts = OwnPlainFileAt(path);
    if (facts && facts->age > maxAge) RemoveFileName(path);
  }
}

PartialFile::~PartialFile() { Discard(); }

void PartialFile::Discard() {
  if (file_.IsOpen()) identity_ = file_.Identity();
  // The names go while the file is still held, so that no other download takes it up meanwhile.
  RemoveIfOurs(partialPath_, &identity_);
  RemoveIfOurs(notePath_);
  file_.Close();
  partialPath_.clear();
  notePath_.clear();
}

PartialOpen PartialFile::Open(const Text& folder, const Text& key) {
  Discard();
  const Text shared = PartialPath(folder, key);
  switch (file_.Open(shared, OwnCreate::kMayCreate, /*ownerOnly=*/false)) {
    case OwnOpen::kOpened:
      partialPath_ = shared;
      notePath_ = shared + Text(kNoteSuffix);
      identity_ = file_.Identity();
      return PartialOpen::kOpened;
    case OwnOpen::kMissing:
      return PartialOpen::kNoFolder;
    default:
      break;  // held by another download, or not ours to use: a private file instead
  }
  for (int attempt = 0; attempt < kPrivateNameAttempts; ++attempt) {
    const Text path = PartialPath(folder, RandomKey());
    const OwnOpen opened = file_.Open(path, OwnCreate::kMustCreate, /*ownerOnly=*/false);
    if (opened == OwnOpen::kOpened) {
      partialPath_ = path;
      identity_ = file_.Identity();
      return PartialOpen::kOpened;
    }
    if (opened == OwnOpen::kMissing) return PartialOpen::kNoFolder;
    if (opened != OwnOpen::kExists) break;
  }
  return PartialOpen::kUnwritable;
}

std::string PartialFile::ReadNote() const {
  OwnFile note;
  if (notePath_.empty() ||
      note.Open(notePath_, OwnCreate::kMustExist, /*ownerOnly=*/true) != OwnOpen::kOpened) {
    return {};
  }
  std::string text = note.ReadStart(kLongestNote + 1);
  if (text.size() > kLongestNote) text.clear();
  return text;
}

bool PartialFile::WriteNote(const std::string& note) {
  if (notePath_.empty()) return false;
  OwnFile file;
  if (file.Open(notePath_, OwnCreate::kMayCreate, /*ownerOnly=*/true) != OwnOpen::kOpened)
    return false;
  const bool written = file.Truncate() && file.Append(note.data(), note.size());
  const FileIdentity identity = file.Identity();
  if (!file.Close() || !written) {
    RemoveIfOurs(notePath_, &identity);
    return false;
  }
  return true;
}

void PartialFile::RemoveNote() { RemoveIfOurs(notePath_); }

void PartialFile::Keep() {
  file_.Close();
  partialPath_.clear();
  notePath_.clear();
}

PartialFile::Committed PartialFile::Commit(const std::function<Text(int number)>& nameFor) {
  if (!file_.IsOpen()) return {};
  identity_ = file_.Identity();
  std::lock_guard lock(CommitMutex());
  // Only our own file takes the song's name: never what was put under the partial name since.
  // The file stays open (and held) until it has its new name, so that no other download takes
  // it up as its partial file meanwhile; the note goes first for the same reason.
  const std::optional<OwnFileFacts> facts = OwnPlainFileAt(partialPath_);
  if (!facts || facts->identity != identity_) {
    partialPath_.clear();
    Discard();
    return {};
  }
  RemoveNote();
  notePath_.clear();
  for (int number = 1; number <= kMostNumberedNames; ++number) {
    const Text name = nameFor(number);
    if (HoldsTheSameBytes(file_, name)) {
      Discard();
      return {true, name, true};
    }
    const RenameResult renamed = RenameToFreeName(partialPath_, name);
    if (renamed == RenameResult::kTaken) continue;
    if (renamed == RenameResult::kFailed) break;
    partialPath_.clear();
    if (!file_.Close()) {
      RemoveIfOurs(name, &identity_);  // its last bytes may be missing
      return {};
    }
    return {true, name, false};
  }
  Discard();
  return {};
}

}  // namespace qoravel
