// The partial file a download streams into and its note, in a save folder that another user may
// write too: what is planted under their names is never followed, written, renamed or waited on,
// and the clean-up of old partial files takes the program's own names alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <mutex>

#include "download_fixture.h"

namespace qoravel::hostile {
namespace {

namespace fs = std::filesystem;
using qoravel::testing::HttpReply;
using qoravel::testing::RawHttpServer;
using qoravel::testing::RecordedRequest;
using qoravel::testing::ScriptedReply;
using qoravel::testing::TempDir;

constexpr uid_t kNobody = 65534;
const std::string kEtag = "ETag: \"v1\"\r\n";

class PartialFileHostileTest : public DownloadHostileTest {
 protected:
  void EmptySongs() const {
    for (const auto& entry : fs::directory_iterator(songs())) fs::remove_all(entry.path());
  }

  // The names of the song's partial file and its note, as a download cut by the services leaves
  // them (the address, and so the names, stay the same for every later download through them).
  std::pair<std::string, std::string> PartialNames(const Services& services) {
    const std::string body = SongBytes(5000);
    std::string cut = HttpReply("HTTP/1.1 200 OK", kEtag, body);
    cut.resize(cut.size() - body.size() + 100);
    SetReply(cut);
    (void)Download(services, songs());
    std::vector<std::string> names;
    for (const auto& [name, size] : PartialFiles(songs())) names.push_back(name);
    EmptySongs();
    if (names.size() != 2) return {};
    return {names[0], names[1]};
  }

  // Services whose song answer is reply_ at the time of each request.
  Services ServeReply() {
    return Serve([this](const RecordedRequest&) {
      std::lock_guard lock(mutex_);
      return reply_;
    });
  }
  void SetReply(std::string reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
  }

  std::mutex mutex_;
  std::string reply_;
};

// Another user of a shared folder plants something under either name before the download: the
// song is saved whole under its own name, and the planted thing (and what it points at) stays
// exactly as it was.
TEST_F(PartialFileHostileTest, NothingPlantedUnderThePartialNamesIsUsed) {
  const Services services = ServeReply();
  const auto [partialName, noteName] = PartialNames(services);
  ASSERT_EQ(partialName.size(), std::string(".qoravel-0123456789abcdef.part").size());
  ASSERT_EQ(noteName, partialName + ".note");
  const std::string body = SongBytes(5000);
  struct Plant {
    const char* what;
    std::function<void(const fs::path& at)> plant;
  };
  const fs::path victim = outside() / "victim.txt";
  const std::vector<Plant> plants = {
      {"a link to a file of the user", [&](const fs::path& at) { fs::create_symlink(victim, at); }},
      {"a link to a missing file outside",
       [&](const fs::path& at) { fs::create_symlink(outside() / "new.txt", at); }},
      {"a second name of a file of the user",
       [&](const fs::path& at) { fs::create_hard_link(victim, at); }},
      {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); }},
      {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
      {"a file of another user",
       [this](const fs::path& at) {
         root_.WriteFile("songs/" + at.filename().string(), "planted");
         ASSERT_EQ(::chmod(at.c_str(), 0666), 0);
         ASSERT_EQ(::chown(at.c_str(), kNobody, kNobody), 0);
       }},
  };
  for (const std::string& name : {partialName, noteName}) {
    for (const Plant& plant : plants) {
      SCOPED_TRACE(std::string(plant.what) + " as " + name);
      EmptySongs();
      plant.plant(songs() / name);
      const FolderTree before = Everything();
      SetReply(HttpReply("HTTP/1.1 200 OK", kEtag, body));
      RunLimits limits;
      limits.wallTime = std::chrono::seconds(20);
      ExpectSaved(Download(services, songs(), limits), before, "songs/" + kSongFile, body);
    }
  }
}

// Only what the program names its partial files goes after 7 days: a finished song whose singer
// starts with ".qoravel-", the user's own files of that start, and anything not a plain file stay.
TEST_F(PartialFileHostileTest, TheWeeklyCleanUpTakesOnlyThePartialFilesOwnNames) {
  const std::vector<std::string> kept = {
      ".qoravel-x - y.mp3",
      ".qoravel-settings-of-mine.txt",
      ".qoravel-0123456789abcdef.part.old",
      ".qoravel-0123456789ABCDEF.part",
      ".qoravel-0123456789abcde.part",
      ".qoravel-0123456789abcdef0.part",
      ".qoravel-.part",
      "qoravel-0123456789abcdef.part",
  };
  for (const std::string& name : kept) root_.WriteFile("songs/" + name, "kept");
  root_.WriteFile("songs/.qoravel-1111111111111111.part", "a partial file of another user");
  ASSERT_EQ(::chown((songs() / ".qoravel-1111111111111111.part").c_str(), kNobody, kNobody), 0);
  fs::create_symlink(outside() / "victim.txt", songs() / ".qoravel-2222222222222222.part");
  const auto monthAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
  for (const auto& entry : fs::directory_iterator(songs())) {
    if (!entry.is_symlink()) fs::last_write_time(entry.path(), monthAgo);
  }
  const FolderTree before = Everything();
  root_.WriteFile("songs/.qoravel-0123456789abcdef.part", "forgotten");
  root_.WriteFile("songs/.qoravel-0123456789abcdef.part.note", "forgotten");
  for (const char* name : {".qoravel-0123456789abcdef.part", ".qoravel-0123456789abcdef.part.note"})
    fs::last_write_time(songs() / name, monthAgo);
  const std::string body = SongBytes(1000);
  const Services services =
      Serve([&body](const RecordedRequest&) { return HttpReply("HTTP/1.1 200 OK", "", body); });
  ExpectSaved(Download(services, songs()), before, "songs/" + kSongFile, body);
}

// The note says where to resume from without the address's user and password, and only its
// owner may read it.
TEST_F(PartialFileHostileTest, TheNoteKeepsNoCredentialsAndIsTheOwnersAlone) {
  const std::string body = SongBytes(5000);
  std::string cut = HttpReply("HTTP/1.1 200 OK", kEtag, body);
  cut.resize(cut.size() - body.size() + 100);
  const RawHttpServer files([&cut](const RecordedRequest&) { return ScriptedReply{.bytes = cut}; });
  const std::string address =
      "http://qoravel-user:s3cret-word@127.0.0.1:" + std::to_string(files.port()) + "/song.mp3";
  const Services services =
      Serve([](const RecordedRequest&) { return std::string(); }, {.flac = address});
  const RunResult run = Download(services, songs());
  ASSERT_TRUE(run.EndedByItself()) << run.Describe();
  std::vector<fs::path> notes;
  for (const auto& entry : fs::directory_iterator(songs())) {
    if (entry.path().filename().string().ends_with(".part.note")) notes.push_back(entry.path());
  }
  ASSERT_EQ(notes.size(), 1u) << run.Describe();
  const std::string note = TempDir::ReadFile(notes[0]);
  EXPECT_EQ(note.find("s3cret"), std::string::npos) << note;
  EXPECT_EQ(note.find("qoravel-user"), std::string::npos) << note;
  EXPECT_NE(note.find("http://127.0.0.1:"), std::string::npos) << note;
  struct stat info {};
  ASSERT_EQ(::stat(notes[0].c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace qoravel::hostile
