// The fixture of the download suites of the hostile-input suite: `qoravel download` run for real
// against a scripted song server, with the save folder, a sibling folder no download may touch
// and the working folder below one temporary root. Test-only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "folder_tree.h"
#include "qoravel_run.h"
#include "song_answers.h"
#include "testing/raw_http_server.h"
#include "testing/temp_dir.h"

namespace qoravel::hostile {

inline constexpr std::int64_t kMegabyte = 1024 * 1024;
inline const std::string kSongFile = "林沐川 - 北岸的灯.mp3";  // what the default song is saved as
// What it is saved as when another file already has that name.
inline const std::string kNextSongFile = "林沐川 - 北岸的灯 (2).mp3";
inline const std::string kOldSong = "the song saved by an earlier download";

// A song body: starts like an audio file, then bytes from a fixed pattern.
inline std::string SongBytes(std::size_t size) {
  std::string bytes = "ID3";
  for (std::size_t i = bytes.size(); i < size; ++i) bytes += static_cast<char>((i * 131) % 251);
  return bytes.substr(0, size);
}

// The folders of one download: the save folder, a sibling holding a file that no download may
// touch, and the program's working folder.
class DownloadHostileTest : public ::testing::Test {
 protected:
  DownloadHostileTest() {
    std::filesystem::create_directories(songs());
    std::filesystem::create_directories(workingFolder());
    root_.WriteFile("outside/victim.txt", "not for downloads");
  }

  std::filesystem::path songs() const { return root_.path() / "songs"; }
  std::filesystem::path outside() const { return root_.path() / "outside"; }
  std::filesystem::path workingFolder() const { return root_.path() / "cwd"; }

  // Answers the search with one record whose Flac address (and singer and name) the caller
  // gives, and every other request with the song reply.
  struct Services {
    std::unique_ptr<testing::RawHttpServer> files;
    std::unique_ptr<testing::RawHttpServer> search;
  };
  static Services Serve(std::function<std::string(const testing::RecordedRequest&)> songReply,
                        Song song = {}) {
    return ServeScripted(
        [songReply](const testing::RecordedRequest& request) {
          return testing::ScriptedReply{.bytes = songReply(request)};
        },
        std::move(song));
  }
  static Services ServeScripted(testing::RawHttpServer::Script songReply, Song song = {}) {
    Services services;
    services.files = std::make_unique<testing::RawHttpServer>(std::move(songReply));
    if (song.flac.empty()) song.flac = services.files->Url("/song.mp3");
    const std::string answer = SongAnswer(SongRecord(song));
    services.search =
        std::make_unique<testing::RawHttpServer>([answer](const testing::RecordedRequest&) {
          return testing::ScriptedReply{.bytes = testing::HttpReply("HTTP/1.1 200 OK", "", answer)};
        });
    return services;
  }

  RunResult Download(const Services& services, const std::filesystem::path& saveFolder,
                     const RunLimits& limits = {}) const {
    return RunQoravel(
        {"download", "林沐川", "--row", "1", "--quality", "flac", "--to", saveFolder.string(),
         "--host", "127.0.0.1:" + std::to_string(services.search->port())},
        workingFolder(), limits);
  }

  // Everything below the test's root folder: the save folder, the sibling and the working folder.
  FolderTree Everything() const { return ReadTree(root_.path()); }

  // Checks how a run ended and what it left below the root: exactly the expected tree.
  void ExpectEnd(const RunResult& run, bool succeeded, const FolderTree& before,
                 const FolderTree& expected) const {
    ASSERT_TRUE(run.EndedByItself()) << run.Describe();
    EXPECT_EQ(run.exitStatus, succeeded ? 0 : 1) << run.Describe();
    const std::vector<std::string> lines = run.ErrLines();
    ASSERT_GE(lines.size(), 2u) << run.Describe();
    EXPECT_EQ(lines[lines.size() - 2], succeeded ? kDownloadSucceeded : kDownloadFailed)
        << run.Describe();
    // The second line says where the song went, or why it did not.
    EXPECT_EQ(lines.back().rfind(succeeded ? "已保存：" : "原因：", 0), 0u) << run.Describe();
    EXPECT_EQ(run.out, "");
    const FolderTree now = Everything();
    EXPECT_EQ(now, expected) << "before -> now:\n" << TreeDifference(before, now);
  }

  // A failed download leaves everything exactly as it was; a successful one adds or replaces
  // one file (a path below the root) with the song's bytes.
  void ExpectFailed(const RunResult& run, const FolderTree& before) const {
    ExpectEnd(run, false, before, before);
  }
  void ExpectSaved(const RunResult& run, const FolderTree& before, const std::string& file,
                   const std::string& bytes) const {
    FolderTree expected = before;
    expected[file] = "file:" + bytes;
    ExpectEnd(run, true, before, expected);
  }

  testing::TempDir root_;
};

// The partial files a download left in the folder: names and sizes.
inline std::map<std::string, std::uintmax_t> PartialFiles(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::uintmax_t> partial;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".qoravel-", 0) == 0) partial[name] = fs::file_size(entry.path());
  }
  return partial;
}

}  // namespace qoravel::hostile
