// File operations where POSIX permissions decide.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testing/temp_dir.h"
#include "textcore/codepage.h"
#include "ui/files.h"
#include "ui/files_test_support.h"

namespace qoravel {
namespace {

using testing::TempDir;

// A read-only (0444) final file in a folder anyone may write, seen by an unprivileged user, stays
// as it was: root may open any file for writing, so the check runs in a child that has become
// "nobody".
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
    ::_exit(CommitPartialFile(folderPath, finalPath, "new") ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: replaced, 3: could not become nobody";
  EXPECT_EQ(TempDir::ReadFile(finalFile), "old");
  struct stat info {};
  ASSERT_EQ(::stat(finalFile.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u);
  EXPECT_EQ(TempDir::FileNames(folder.path()), std::vector<std::string>{"名 - 同.mp3"});
}

}  // namespace
}  // namespace qoravel
