/*
 * Tests LoadSaveFolder and ChangeSaveFolder on a real settings file in a temporary program
 * directory: the folder shown with and without a stored key, a chosen folder shown, stored and
 * read back, a dismissed browser writing nothing, awkward names surviving the round trip, and a
 * failed write still keeping the folder for the run.
 */
#include "ui/save_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "system/settings.h"
#include "system/settings_test_support.h"
#include "testing/program_directory_override.h"
#include "testing/temp_dir.h"
#include "textcore/codepage.h"
#include "ui/memory_window.h"

namespace qoravel {
namespace {

using testing::TempDir;

// A program directory of the test's own, with a Chinese name to exercise the path conversion.
class SaveFolderTest : public ::testing::Test {
 protected:
  SaveFolderTest() : programDir_(dir_.path() / u8"程序") {
    std::filesystem::create_directory(programDir_);
    // Set before any load, so the settings path, built from the program directory, lands in the
    // temporary folder.
    OverrideProgramDirectory(Utf8ToGbk(programDir_.string()));
  }
  // Later tests then see the executable's own directory again.
  ~SaveFolderTest() override { OverrideProgramDirectory(std::nullopt); }

  std::filesystem::path settingsFile() const { return programDir_ / "qrvl.ini"; }
  Text programDirectory() const { return Utf8ToGbk(programDir_.string()); }

  // Loads as at start-up into a fresh state and window; returns what the box shows.
  Text loadAtStart() {
    AppState state;
    MemoryWindow window;
    LoadSaveFolder(state, window);
    EXPECT_EQ(state.saveFolder, window.GetControlText(Control::编辑框_保存));
    return state.saveFolder;
  }

  TempDir dir_;
  std::filesystem::path programDir_;
};

TEST_F(SaveFolderTest, WithoutASettingsFileShowsTheProgramDirectoryAndWritesNothing) {
  // Without a settings file the default is expected to be the program directory, and loading must
  // not create the file.
  EXPECT_EQ(loadAtStart(), programDirectory());
  EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

TEST_F(SaveFolderTest, LoadsTheStoredFolderAndAnEmptyOneAsEmpty) {
  dir_.WriteFile("程序/qrvl.ini", ProfileBytes("[a]\na=/srv/音乐\n"));
  EXPECT_EQ(loadAtStart(), "/srv/音乐"_gbk);
  dir_.WriteFile("程序/qrvl.ini", "[a]\na=\n");
  // An empty stored value is kept as empty, not replaced by the default.
  EXPECT_EQ(loadAtStart(), "");
  dir_.WriteFile("程序/qrvl.ini", "[a]\nb=/x\n");
  // A file without key a falls back to the default.
  EXPECT_EQ(loadAtStart(), programDirectory());
}

TEST_F(SaveFolderTest, ChangedFolderIsShownStoredAndLoadedNextTime) {
  AppState state;
  MemoryWindow window;
  LoadSaveFolder(state, window);
  Text prompt;
  ChangeSaveFolder(state, window, [&](const Text& asked) {
    prompt = asked;
    return "/srv/歌曲"_gbk;
  });
  EXPECT_EQ(prompt, "请选择要保存的文件夹"_gbk);
  EXPECT_EQ(state.saveFolder, "/srv/歌曲"_gbk);
  EXPECT_EQ(window.GetControlText(Control::编辑框_保存), "/srv/歌曲"_gbk);
  EXPECT_EQ(TempDir::ReadFile(settingsFile()), WrittenProfile("[a]\na=/srv/歌曲\n"));
  EXPECT_EQ(loadAtStart(), "/srv/歌曲"_gbk);
  // No message was recorded by the window.
  EXPECT_TRUE(window.Messages().empty());
}

TEST_F(SaveFolderTest, BrowserClosedWithoutAFolderChangesNothing) {
  AppState state;
  MemoryWindow window;
  LoadSaveFolder(state, window);
  ChangeSaveFolder(state, window, [](const Text&) { return Text(); });
  EXPECT_EQ(state.saveFolder, programDirectory());
  EXPECT_EQ(window.GetControlText(Control::编辑框_保存), programDirectory());
  EXPECT_FALSE(std::filesystem::exists(settingsFile()));

  // With a file already there, a dismissed browser must leave its bytes exactly as they were.
  dir_.WriteFile("程序/qrvl.ini", "[a]\na=/kept\n");
  ChangeSaveFolder(state, window, [](const Text&) { return Text(); });
  EXPECT_EQ(TempDir::ReadFile(settingsFile()), "[a]\na=/kept\n");
}

TEST_F(SaveFolderTest, FoldersReadBackExactlyAsChosen) {
  // Only the trailing blank gets quotes: the other names start with '/', so their closing quotes
  // have no matching pair for the reader to drop.
  for (Text folder :
       {Text("/"), Text("/tmp/trailing blank "), Text("/tmp/\"quoted\""), Text("/tmp/it's'")}) {
    AppState state;
    MemoryWindow window;
    ChangeSaveFolder(state, window, [&](const Text&) { return folder; });
    EXPECT_EQ(loadAtStart(), folder);
  }
  EXPECT_EQ(TempDir::ReadFile(settingsFile()), WrittenProfile("[a]\na=/tmp/it's'\n"));
}

TEST_F(SaveFolderTest, FailedWriteKeepsTheFolderForThisRun) {
  std::filesystem::create_directory(settingsFile());  // a folder where the file should be
  AppState state;
  MemoryWindow window;
  // The write fails, but ChangeSaveFolder ignores the result, so the state and the box still
  // change and no message appears.
  ChangeSaveFolder(state, window, [](const Text&) { return Text("/srv/new"); });
  EXPECT_EQ(state.saveFolder, "/srv/new");
  EXPECT_EQ(window.GetControlText(Control::编辑框_保存), "/srv/new");
  EXPECT_TRUE(window.Messages().empty());
}

}  // namespace
}  // namespace qoravel
