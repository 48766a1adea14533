// The save folder of an installed copy, where POSIX permissions make the program's folder one
// the user cannot write.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "system/settings.h"
#include "testing/program_directory_override.h"
#include "testing/temp_dir.h"
#include "textcore/codepage.h"
#include "ui/memory_window.h"
#include "ui/save_folder.h"

namespace qoravel {
namespace {

using testing::TempDir;

// An installed copy: its folder belongs to another user, so the settings go to the user's
// configuration folder and songs to the user's music folder. Root may write anywhere, so this
// runs in a child that has become "nobody".
TEST(InstalledCopyTest, KeepsItsSettingsInTheUsersFolders) {
  TempDir dir;
  const std::filesystem::path programDir = dir.path() / u8"程序";
  std::filesystem::create_directory(programDir);
  OverrideProgramDirectory(Utf8ToGbk(programDir.string()));
  const std::filesystem::path settingsFile = programDir / "qrvl.ini";
  TempDir home;
  ASSERT_EQ(::chmod(home.path().c_str(), 0777), 0);
  ASSERT_EQ(::chmod(programDir.c_str(), 0755), 0);
  const std::filesystem::path config = home.path() / u8"配置", music = home.path() / u8"音乐";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("XDG_MUSIC_DIR", music.c_str(), 1);
    AppState state;
    MemoryWindow window;
    LoadSaveFolder(state, window);
    if (state.saveFolder != Utf8ToGbk(music.string()) || !std::filesystem::is_directory(music))
      ::_exit(4);
    ChangeSaveFolder(state, window, [](const Text&) { return Text("/srv/歌"_gbk); });
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  OverrideProgramDirectory(std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(settingsFile));
  EXPECT_EQ(TempDir::ReadFile(config / "qoravel" / "qrvl.ini"), "[a]\na=/srv/歌\n");
}

}  // namespace
}  // namespace qoravel
