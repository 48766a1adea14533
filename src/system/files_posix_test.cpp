// File operations where POSIX permissions decide.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "system/files.h"
#include "system/files_test_support.h"
#include "system/partial_file.h"
#include "testing/temp_dir.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

using testing::TempDir;

// A read-only (0444) final file in a folder anyone may write, seen by an unprivileged user, stays
// as it was, and the song takes the next name: the check runs in a child that has become
// "nobody", as root may do anything.
TEST(PartialFileTest, LeavesAReadOnlyFinalFile) {
  TempDir folder;
  const Text folderPath = Utf8ToGbk(folder.path().string());
  const Text finalPath = Utf8ToGbk((folder.path() / u8"名 - 同.mp3").string());
  const auto finalFile = folder.WriteFile("名 - 同.mp3", "old");
  ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
  ASSERT_EQ(::chmod(finalFile.c_str(), 0444), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
    const PartialFile::Committed committed = CommitPartialFile(folderPath, finalPath, "new");
    ::_exit(committed.ok && committed.path == finalPath + " (2)" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not saved beside it, 3: could not become nobody";
  EXPECT_EQ(TempDir::ReadFile(finalFile), "old");
  struct stat info {};
  ASSERT_EQ(::stat(finalFile.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u);
  EXPECT_EQ(TempDir::FileNames(folder.path()),
            (std::vector<std::string>{"名 - 同.mp3", "名 - 同.mp3 (2)"}));
}

namespace fs = std::filesystem;

// Links, FIFOs and another user's files under the partial file's name or its note's: never
// followed, waited on or written; the download's file goes under a private name instead.
TEST(PartialFileTest, LinksFifosAndOtherUsersFilesUnderItsNamesAreLeftAlone) {
  const std::string partial = ".qoravel-0123456789abcdef.part";
  const std::vector<std::pair<const char*, std::function<void(const fs::path&, const fs::path&)>>>
      plants = {
          {"a link",
           [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim, at); }},
          {"a link to a missing file",
           [](const fs::path& at, const fs::path& victim) {
             fs::create_symlink(victim.parent_path() / "new.txt", at);
           }},
          {"a FIFO",
           [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); }},
          {"another user's file",
           [](const fs::path& at, const fs::path&) {
             const int fd = ::open(at.c_str(), O_CREAT | O_WRONLY, 0666);
             ASSERT_GE(fd, 0);
             ::close(fd);
             ASSERT_EQ(::chmod(at.c_str(), 0666), 0);
             if (::geteuid() == 0) {
               ASSERT_EQ(::chown(at.c_str(), 65534, 65534), 0);
             }
           }},
      };
  for (const auto& [what, plant] : plants) {
    for (const std::string& name : {partial, partial + ".note"}) {
      SCOPED_TRACE(std::string(what) + " as " + name);
      if (std::string(what) == "another user's file" && ::geteuid() != 0) continue;
      TempDir dir;
      const fs::path victim = dir.WriteFile("victim.txt", "not for downloads");
      fs::create_directory(dir.path() / "songs");
      const Text folder = Utf8ToGbk((dir.path() / "songs").string());
      plant(dir.path() / "songs" / name, victim);
      PartialFile file;
      ASSERT_EQ(file.Open(folder, "0123456789abcdef"), PartialOpen::kOpened);
      ASSERT_TRUE(file.Write("song", 4));
      EXPECT_EQ(file.ReadNote(), "");
      EXPECT_FALSE(file.WriteNote("note"));
      ASSERT_TRUE(file.Commit(NamesFrom(folder + "/A - B.mp3")).ok);
      EXPECT_EQ(TempDir::ReadFile(dir.path() / "songs" / "A - B.mp3"), "song");
      EXPECT_EQ(TempDir::ReadFile(victim), "not for downloads");
      EXPECT_EQ(TempDir::FileNames(dir.path()), (std::vector<std::string>{"songs", "victim.txt"}));
      EXPECT_EQ(TempDir::FileNames(dir.path() / "songs"),
                (std::vector<std::string>{name, "A - B.mp3"}));
    }
  }
}

// The partial name swapped for a link while the download ran: the commit renames only the file it
// wrote, never what now stands under that name.
TEST(PartialFileTest, CommitRenamesOnlyItsOwnFile) {
  TempDir dir;
  const fs::path victim = dir.WriteFile("victim.txt", "not for downloads");
  const Text folder = Utf8ToGbk(dir.path().string());
  PartialFile file;
  ASSERT_EQ(file.Open(folder, "0123456789abcdef"), PartialOpen::kOpened);
  ASSERT_TRUE(file.Write("song", 4));
  const fs::path name = dir.path() / ".qoravel-0123456789abcdef.part";
  fs::rename(name, dir.path() / "moved away");
  fs::create_symlink(victim, name);
  EXPECT_FALSE(file.Commit(NamesFrom(folder + "/A - B.mp3")).ok);
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "A - B.mp3")));
  EXPECT_TRUE(fs::is_symlink(name));
  EXPECT_EQ(TempDir::ReadFile(victim), "not for downloads");
}

// The note is its owner's alone, whatever the umask, also when an older one was readable.
TEST(PartialFileTest, TheNoteIsReadableByItsOwnerAlone) {
  TempDir dir;
  const fs::path note = dir.WriteFile(".qoravel-0123456789abcdef.part.note", "older");
  ASSERT_EQ(::chmod(note.c_str(), 0644), 0);
  PartialFile file;
  ASSERT_EQ(file.Open(Utf8ToGbk(dir.path().string()), "0123456789abcdef"), PartialOpen::kOpened);
  EXPECT_EQ(file.ReadNote(), "older");
  ASSERT_TRUE(file.WriteNote("note"));
  struct stat info {};
  ASSERT_EQ(::stat(note.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(TempDir::ReadFile(note), "note");
  file.RemoveNote();
  ASSERT_TRUE(file.WriteNote("new"));
  ASSERT_EQ(::stat(note.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  file.Keep();
}

}  // namespace
}  // namespace qoravel
