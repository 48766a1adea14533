/*
 * Tests the file operations in a temporary folder: WriteBytesToFile creating, truncating and
 * refusing to write, and PartialFile staying apart from the final file until Commit. Other tests
 * check that an abandoned or blocked partial file leaves nothing behind, and that a locked or
 * read-only final file is kept. Each test has its own TempDir, and TempDir::FileNames checks that
 * no stray file remains.
 */
#include "ui/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testing/temp_dir.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

using testing::TempDir;

// Copies the text's bytes, zero bytes included, into the buffer WriteBytesToFile takes.
ByteBuffer Bytes(const std::string& text) { return ByteBuffer(text.begin(), text.end()); }

TEST(WriteBytesToFileTest, CreatesOrReplacesTheFile) {
  TempDir dir;
  // Longer than the content that replaces it, so a leftover tail would show if the file were not
  // truncated first.
  const std::filesystem::path existing = dir.WriteFile("old.mp3", "a much longer old content");
  EXPECT_TRUE(WriteBytesToFile(Utf8ToGbk(existing.string()), Bytes("new")));
  EXPECT_EQ(TempDir::ReadFile(existing), "new");
  const Text created = Utf8ToGbk((dir.path() / "林沐川 - 北岸.mp3").string());
  // The length of 3 keeps the zero byte, checking that binary content passes through unchanged.
  EXPECT_TRUE(WriteBytesToFile(created, Bytes(std::string("a\0b", 3))));
  EXPECT_EQ(TempDir::ReadFile(GbkToUtf8(created)), std::string("a\0b", 3));
  // An empty buffer still creates the file, with nothing written to it.
  EXPECT_TRUE(WriteBytesToFile(Utf8ToGbk((dir.path() / "empty").string()), {}));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "empty"));
}

TEST(WriteBytesToFileTest, FailsWhereNoFileCanBeWritten) {
  TempDir dir;
  dir.WriteFile("plain", "x");
  const std::string folder = dir.path().string();
  // An empty path, a missing folder, a plain file used as a folder, the folder itself and a
  // 300-byte name must each fail, and none may leave a file behind.
  for (const std::string& path : {std::string(), folder + "/missing/a.mp3", folder + "/plain/a.mp3",
                                  folder, folder + "/" + std::string(300, 'a')}) {
    EXPECT_FALSE(WriteBytesToFile(Utf8ToGbk(path), Bytes("x"))) << path;
  }
  EXPECT_EQ(TempDir::FileNames(dir.path()), std::vector<std::string>{"plain"});
}

TEST(WriteBytesToFileTest, LeavesAFileAnotherWriterHolds) {
  TempDir dir;
  const std::filesystem::path file = dir.WriteFile("held.mp3", "kept");
  const int holder = ::open(file.c_str(), O_RDWR);
  // An exclusive lock taken through another descriptor. WriteBytesToFile's non-blocking lock then
  // fails before any truncation, so the content stays.
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  EXPECT_FALSE(WriteBytesToFile(Utf8ToGbk(file.string()), Bytes("lost")));
  ::close(holder);
  EXPECT_EQ(TempDir::ReadFile(file), "kept");
}

TEST(PartialFileTest, TakesTheFinalNameOnlyOnCommit) {
  TempDir dir;
  const std::filesystem::path target = dir.WriteFile("A - B.mp3", "old song");
  PartialFile file;
  ASSERT_TRUE(file.Open(Utf8ToGbk(target.string())));
  ASSERT_TRUE(file.Write("new ", 4));
  ASSERT_TRUE(file.Write("song", 4));
  // Before Commit the target still holds its old content, and a second file, the partial one, sits
  // beside it.
  EXPECT_EQ(TempDir::ReadFile(target), "old song");
  EXPECT_EQ(TempDir::FileNames(dir.path()).size(), 2u);
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(TempDir::ReadFile(target), "new song");
  // After Commit only the target's name remains, so the partial file became the target rather than
  // being copied.
  EXPECT_EQ(TempDir::FileNames(dir.path()), std::vector<std::string>{"A - B.mp3"});
}

TEST(PartialFileTest, AbandonedOrUnrenamableLeavesNothingBehind) {
  TempDir dir;
  const std::filesystem::path target = dir.WriteFile("A - B.mp3", "old song");
  {
    // Destroyed at the closing brace without Commit or Keep, so its partial file must be gone.
    PartialFile file;
    ASSERT_TRUE(file.Open(Utf8ToGbk(target.string())));
    ASSERT_TRUE(file.Write("half", 4));
  }
  // A folder at the final name cannot be replaced by a file, so Commit must fail.
  std::filesystem::create_directory(dir.path() / "C - D.mp3");
  PartialFile blocked;
  ASSERT_TRUE(blocked.Open(Utf8ToGbk((dir.path() / "C - D.mp3").string())));
  EXPECT_FALSE(blocked.Commit());
  // Only the target and the blocking folder remain: both the abandoned and the failed partial
  // files were removed.
  EXPECT_EQ(TempDir::FileNames(dir.path()), (std::vector<std::string>{"A - B.mp3", "C - D.mp3"}));
  EXPECT_EQ(TempDir::ReadFile(target), "old song");
  PartialFile nowhere;
  EXPECT_FALSE(nowhere.Open(Utf8ToGbk((dir.path() / "missing" / "x.mp3").string())));
}

// The final file is replaced only when it could itself be opened for writing: a read-only file
// or one another program holds locked stays as it was.
TEST(PartialFileTest, LeavesAFinalFileThatCouldNotBeOpenedForWriting) {
  TempDir folder;
  const Text finalPath = Utf8ToGbk((folder.path() / "名 - 同.mp3").string());
  const auto finalFile = folder.WriteFile("名 - 同.mp3", "old");
  // Each step runs only if the one before succeeded. The lambda returns true only when the new
  // content was committed.
  auto commitNew = [&finalPath] {
    PartialFile partial;
    return partial.Open(finalPath) && partial.Write("new", 3) && partial.Commit();
  };

  // Held locked by another program.
  const int holder = ::open(finalFile.c_str(), O_RDWR);
  ASSERT_GE(holder, 0);
  // Held through another descriptor, so the non-blocking lock Commit tries on the final file is
  // refused.
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  EXPECT_FALSE(commitNew());
  ::close(holder);
  EXPECT_EQ(TempDir::ReadFile(finalFile), "old");

  // Read-only (0444) in a folder anyone may write, seen by an unprivileged user: root may open
  // any file for writing, so the check runs in a child that has become "nobody".
  ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
  ASSERT_EQ(::chmod(finalFile.c_str(), 0444), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    // The group is dropped first, because once the user id is no longer root setgid would be
    // refused.
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
    PartialFile partial;
    if (!partial.Open(finalPath) || !partial.Write("new", 3)) ::_exit(2);
    ::_exit(partial.Commit() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "1: replaced, 2: no partial file, 3: could not become nobody";
  EXPECT_EQ(TempDir::ReadFile(finalFile), "old");
  struct stat info {};
  ASSERT_EQ(::stat(finalFile.c_str(), &info), 0);
  // The mode is unchanged too, so no file with other permissions was swapped in under the same
  // name.
  EXPECT_EQ(info.st_mode & 0777, 0444u);
  EXPECT_EQ(TempDir::FileNames(folder.path()), std::vector<std::string>{"名 - 同.mp3"});

  // A file that can be written is replaced as before.
  ASSERT_EQ(::chmod(finalFile.c_str(), 0644), 0);
  EXPECT_TRUE(commitNew());
  EXPECT_EQ(TempDir::ReadFile(finalFile), "new");
}

}  // namespace
}  // namespace qoravel
