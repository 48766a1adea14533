// The partial file a download streams into, its resume note, the clean-up of forgotten ones and
// the commit to the song's name: written once over the file primitives of own_file.h, the same on
// every platform. Safe on any thread; one PartialFile belongs to one download.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "system/own_file.h"
#include "textcore/text.h"

namespace qoravel {

// Whether the name (no folder) is exactly one the program gives its partial files and their
// notes: ".qoravel-" + 16 lowercase hexadecimal digits + ".part" or ".part.note".
[[nodiscard]] bool IsPartialFileName(std::string_view name);

// Removes this user's partial files (and their notes) in the folder last changed longer ago than
// maxAge: what downloads that were never resumed leave behind. Only names IsPartialFileName
// accepts go; files it cannot remove stay.
void RemoveStalePartialFiles(const Text& folder, std::chrono::seconds maxAge);

enum class PartialOpen { kOpened, kNoFolder, kUnwritable };

// A hidden file in the save folder that a download streams into and that takes the final name
// only by Commit, in one rename that never replaces another file. Its name,
// ".qoravel-" + key + ".part", is the same for every download of one key (16 lowercase
// hexadecimal digits), so a download that was cut can be resumed from what it left; beside it a
// small note, readable by its owner alone, says how to resume. Nothing under either name is used
// unless it is a plain file of this user's with a single name: a link, a FIFO, a folder or a
// second name of another file is left alone. Destroyed without Commit or Keep, it removes itself
// and its note.
class PartialFile {
 public:
  PartialFile() = default;
  ~PartialFile();
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  // Opens the key's partial file in the folder, keeping what it holds, for this writer alone.
  // When another download holds that file, or what stands under its name is not ours to use, a
  // fresh private one is opened instead (empty, without a note, never resumed).
  [[nodiscard]] PartialOpen Open(const Text& folder, const Text& key);
  std::int64_t Size() const { return file_.Size(); }  // bytes already in the file
  // Up to `size` bytes from the file's start.
  std::string ReadStart(std::size_t size) const { return file_.ReadStart(size); }
  [[nodiscard]] bool Truncate() { return file_.Truncate(); }  // empties the file to start over
  [[nodiscard]] bool Write(const char* data, std::size_t size) { return file_.Append(data, size); }

  // The note beside the file: empty when there is none (or none of ours).
  std::string ReadNote() const;
  [[nodiscard]] bool WriteNote(const std::string& note);
  void RemoveNote();

  struct Committed {
    bool ok = false;
    Text path;          // the name the song has now
    bool same = false;  // a file of the very same bytes had that name: it stays, this one went
  };
  // Gives the file the first free name of nameFor(1), nameFor(2), ... (the song's name, then
  // numbered ones), provided the partial name still stands for this very file, and closes it; the
  // note goes. A plain file of the user's own under one of those names that holds the same bytes
  // is the song already: nothing is renamed and the partial file goes. Not ok (and the file
  // removed) when no name could be taken or the close fails. Commits of one process run one at
  // a time.
  [[nodiscard]] Committed Commit(const std::function<Text(int number)>& nameFor);
  // Closes the file and leaves it and its note on disk for a later download to resume.
  void Keep();

 private:
  void Discard();

  OwnFile file_;
  FileIdentity identity_;
  Text partialPath_;
  Text notePath_;  // empty for a private file
};

}  // namespace qoravel
