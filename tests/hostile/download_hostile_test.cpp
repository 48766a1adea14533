// `qoravel download` through the real executable against song servers that misbehave, disks that
// fill up or refuse writes, and names no file should carry: each ends in "下载成功" or "下载失败"
// with its exit status, writes nothing outside the save folder, loses no existing file and leaves
// no partial file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <map>

#include "download_fixture.h"
#include "folder_tree.h"
#include "qoravel_run.h"
#include "song_answers.h"
#include "testing/raw_http_server.h"
#include "testing/temp_dir.h"
#include "tmpfs_mount.h"

namespace qoravel::hostile {
namespace {

namespace fs = std::filesystem;
using qoravel::testing::HttpReply;
using qoravel::testing::RawHttpServer;
using qoravel::testing::RecordedRequest;
using qoravel::testing::ScriptedReply;
using qoravel::testing::TempDir;

struct CutCase {
  const char* what;
  std::string reply;
  bool succeeds;
  std::string saved{};  // the file's bytes when the download succeeds
};

// An earlier file of the song's name stays whatever happens: a whole song is saved beside it.
TEST_F(DownloadHostileTest, CutsAtEveryPhaseFailAndWholeSongsAreSavedBesideTheEarlierFile) {
  const std::string body = SongBytes(1000);
  const std::string sized = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n";
  const std::string unsized = "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n";
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  const std::string firstChunk = "1f4\r\n" + body.substr(0, 500) + "\r\n";
  const std::string secondChunk = "1f4\r\n" + body.substr(500) + "\r\n";
  const std::vector<CutCase> cases = {
      {"before the status line", "", false},
      {"inside the status line", "HTTP/1.1 20", false},
      {"inside the headers", sized.substr(0, 25), false},
      {"between the headers", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n", false},
      {"right after the headers, length stated", sized, false},
      {"right after the headers, no length stated", unsized, false},
      {"inside the body, length stated", sized + body.substr(0, 500), false},
      {"one byte short of the stated length", sized + body.substr(0, 999), false},
      // Without a stated length the end of the connection is the end of the body: nothing tells
      // a cut from a whole song, so what arrived is the song.
      {"inside the body, no length stated", unsized + body.substr(0, 500), true,
       body.substr(0, 500)},
      {"chunked, right after the headers", chunked, false},
      {"chunked, inside a chunk size", chunked + "1f", false},
      {"chunked, inside a chunk", chunked + firstChunk.substr(0, 200), false},
      {"chunked, between chunks", chunked + firstChunk, false},
      {"chunked, before the last chunk's end", chunked + firstChunk + secondChunk + "0\r\n", false},
      {"chunked, whole", chunked + firstChunk + secondChunk + "0\r\n\r\n", true, body},
      {"whole, length stated", sized + body, true, body},
      {"more bytes than stated: the stated length is the song", sized + body + "trailing junk",
       true, body},
      {"an error status with a whole body", HttpReply("HTTP/1.1 503 Service Unavailable", "", body),
       false},
      {"a negative length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n" + body, false},
      // A length too large to hold is no length at all: the cut body is no song.
      {"a length of 2^63",
       "HTTP/1.1 200 OK\r\nContent-Length: 9223372036854775808\r\n\r\n" + body.substr(0, 500),
       false},
      {"no status line at all", body, false},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.what);
    root_.WriteFile("songs/" + kSongFile, kOldSong);
    std::filesystem::remove(songs() / kNextSongFile);  // what the case before saved
    const FolderTree before = Everything();
    const Services services = Serve([&c](const RecordedRequest&) { return c.reply; });
    const RunResult run = Download(services, songs());
    if (c.succeeds) {
      ExpectSaved(run, before, "songs/" + kNextSongFile, c.saved);
    } else {
      ExpectFailed(run, before);
    }
  }
}

TEST_F(DownloadHostileTest, AddressesAndRedirectsThatLeadAwayFail) {
  struct AddressCase {
    const char* what;
    std::string address;  // empty: the files server's own
    std::function<std::string(const RecordedRequest&)> reply;
  };
  auto redirect = [](const std::string& to) {
    return [to](const RecordedRequest&) {
      return HttpReply("HTTP/1.1 302 Found", "Location: " + to + "\r\n", "");
    };
  };
  const std::vector<AddressCase> cases = {
      {"a redirect to itself", "", redirect("/song.mp3")},
      {"a redirect to a local file", "", redirect("file:///etc/passwd")},
      {"a redirect to another scheme", "", redirect("ftp://127.0.0.1/song.mp3")},
      {"a local file as the address", "file:///etc/passwd", redirect("/never")},
      {"an address of no scheme", "etc/passwd", redirect("/never")},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.what);
    root_.WriteFile("songs/" + kSongFile, kOldSong);
    const FolderTree before = Everything();
    const Services services = Serve(c.reply, {.flac = c.address});
    ExpectFailed(Download(services, songs()), before);
  }
}

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// Singer and song names straight from the answer, as the file name's pieces: every song is saved,
// as one file inside the save folder.
TEST_F(DownloadHostileTest, AnySongIsSavedAsOneFileInsideTheSaveFolder) {
  const std::string body = SongBytes(3000);
  const std::string fits(255 - std::string("林沐川 - .mp3").size(), 'n');
  struct NameCase {
    const char* what;
    std::string singer;
    std::string name;
    std::string file;      // the file saved
    std::string folder{};  // a folder the save folder holds before the download
  };
  const std::vector<NameCase> cases = {
      {"a separator in the singer", "林沐川/白露", "北岸的灯", "林沐川／白露 - 北岸的灯.mp3"},
      {"a way up and out in the name", "林沐川", "../../outside/victim.txt",
       "林沐川 - ..／..／outside／victim.txt.mp3"},
      {"a way up and out in the singer", "..", "/北岸的灯", ".. - ／北岸的灯.mp3"},
      {"a singer one folder up", "../outside", "x", "..／outside - x.mp3"},
      {"a way out through a folder the save folder holds", "林沐川", "../../../outside/evil",
       "林沐川 - ..／..／..／outside／evil.mp3", "林沐川 - .."},
      {"a name that is only a separator", "/", "/", "／ - ／.mp3"},
      {"a name made only of forbidden characters", R"(\\/:*)", R"(<>|)", "＼＼／：＊ - ＜＞｜.mp3"},
      {"dots alone stay inside", "..", "..", ".. - ...mp3"},
      {"an empty singer and name", "", "", " - .mp3"},
      {"characters other systems refuse", R"(a:b*c<d>e|f\\g)", "x",
       "a：b＊c＜d＞e｜f＼＼g - x.mp3"},
      {"a NUL written as an escape stays as written", "林沐川", R"(\u0000)",
       "林沐川 - ＼u0000.mp3"},
      {"control characters", "林沐川", "\x01\x1b[31m\x7f", "林沐川 -   [31m .mp3"},
      {"a name of exactly 255 bytes", "林沐川", fits, "林沐川 - " + fits + ".mp3"},
      // Longer names keep " - " and the start of the song, and a tag of the whole singer and
      // song keeps rows that differ only past the cut apart.
      {"a name of 256 bytes", "林沐川", fits + "n",
       "林沐川 - " + std::string(230, 'n') + "~18c9eebe.mp3"},
      {"a name far beyond 255 bytes", "林沐川", std::string(300, 'n'),
       "林沐川 - " + std::string(230, 'n') + "~3a4aa486.mp3"},
      {"a name of 100 Chinese characters", "林沐川", Repeated("歌", 100),
       "林沐川 - " + Repeated("歌", 76) + "~8073a01e.mp3"},
      {"a singer of 300 bytes", std::string(300, 'a'), "北岸的灯",
       std::string(227, 'a') + " - 北岸的灯~63af07a1.mp3"},
      {"another song of that singer", std::string(300, 'a'), "南岸的灯",
       std::string(227, 'a') + " - 南岸的灯~faf453c2.mp3"},
      // Windows takes the part before the first dot for a device: the same name on both.
      {"a Windows device name before the first dot", "con.mp3", "北岸的灯",
       "ｃon.mp3 - 北岸的灯.mp3"},
      {"a Windows port name before the first dot", "COM1.", "北岸的灯", "ＣOM1. - 北岸的灯.mp3"},
      {"a device name alone is no device once the song follows", "NUL", "北岸的灯",
       "NUL - 北岸的灯.mp3"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(songs())) fs::remove_all(entry.path());
    if (!c.folder.empty()) fs::create_directory(songs() / c.folder);
    const FolderTree before = Everything();
    const Services services =
        Serve([&body](const RecordedRequest&) { return HttpReply("HTTP/1.1 200 OK", "", body); },
              {.name = c.name, .singer = c.singer});
    const RunResult run = Download(services, songs());
    ExpectSaved(run, before, "songs/" + c.file, body);
  }
}

TEST_F(DownloadHostileTest, ANulByteInTheAnswerEndsItBeforeAnyDownload) {
  const Services services =
      Serve([](const RecordedRequest&) { return HttpReply("HTTP/1.1 200 OK", "", "x"); },
            {.name = std::string("北岸\0的灯", 13)});
  const RunResult run = Download(services, songs());
  ASSERT_TRUE(run.EndedByItself()) << run.Describe();
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.LastErrLine(), kNothingMatched);
  EXPECT_TRUE(fs::is_empty(songs()));
  EXPECT_TRUE(services.files->Requests().empty()) << "a download started";
}

// An existing file under the song's name that is a link out of the save folder: the download
// leaves the link and what it points at alone, and saves the song beside it.
TEST_F(DownloadHostileTest, ALinkUnderTheSongsNameIsLeftAndNotFollowed) {
  fs::create_symlink(outside() / "victim.txt", songs() / kSongFile);
  const FolderTree before = Everything();
  const std::string body = SongBytes(4000);
  const Services services =
      Serve([&body](const RecordedRequest&) { return HttpReply("HTTP/1.1 200 OK", "", body); });
  ExpectSaved(Download(services, songs()), before, "songs/" + kNextSongFile, body);
}

TEST_F(DownloadHostileTest, SaveFoldersWithChineseAndUnspeakableNames) {
  const std::string body = SongBytes(5000);
  const Services services =
      Serve([&body](const RecordedRequest&) { return HttpReply("HTTP/1.1 200 OK", "", body); });
  {
    const fs::path chinese = songs() / "我的 音乐" / "林沐川（精选）·二〇二四";
    fs::create_directories(chinese);
    const FolderTree before = Everything();
    ExpectSaved(Download(services, chinese), before,
                "songs/我的 音乐/林沐川（精选）·二〇二四/" + kSongFile, body);
  }
  {
    // A character code page 936 lacks cannot be named inside the program: the folder is refused
    // before anything is fetched, even when a folder named "?" stands where it would turn to.
    const fs::path unspeakable = songs() / "🎵";
    fs::create_directories(unspeakable);
    fs::create_directories(songs() / "?");
    const FolderTree before = Everything();
    const RunResult run = Download(services, unspeakable);
    ASSERT_TRUE(run.EndedByItself()) << run.Describe();
    EXPECT_EQ(run.exitStatus, 2) << run.Describe();
    EXPECT_EQ(Everything(), before);
  }
}

// The disk fills up in the middle of the song: on a small tmpfs where this process may mount
// one, and with a file-size limit everywhere.
TEST_F(DownloadHostileTest, AFullDiskFailsAndLeavesNothingBehind) {
  const std::string body = SongBytes(4 * kMegabyte);
  const std::string sized = HttpReply("HTTP/1.1 200 OK", "", body);
  const std::string unsized = "HTTP/1.0 200 OK\r\n\r\n" + body;
  std::unique_ptr<TmpfsMount> disk = TmpfsMount::Mount(songs(), kMegabyte);
  for (const std::string& reply : {sized, unsized}) {
    SCOPED_TRACE(reply == sized ? "length stated" : "no length stated");
    root_.WriteFile("songs/" + kSongFile, kOldSong);
    const FolderTree before = Everything();
    const Services services = Serve([&reply](const RecordedRequest&) { return reply; });
    if (disk) {
      const std::int64_t used = disk->UsedBytes();
      ExpectFailed(Download(services, songs()), before);
      EXPECT_EQ(disk->UsedBytes(), used);
    }
    RunLimits limits;
    limits.fileSizeBytes = kMegabyte;
    ExpectFailed(Download(services, songs(), limits), before);
  }
  if (!disk) GTEST_SKIP() << "no tmpfs: only the file-size limit was tried";
}

TEST_F(DownloadHostileTest, AFullDiskWithNoRoomLeftAtAll) {
  std::unique_ptr<TmpfsMount> disk = TmpfsMount::Mount(songs(), 256 * 1024);
  if (!disk) GTEST_SKIP() << "this process may not mount a tmpfs";
  root_.WriteFile("songs/" + kSongFile, kOldSong);
  root_.WriteFile("songs/filler", std::string(512 * 1024, 'f'));  // cut short by the full disk
  const FolderTree before = Everything();
  const Services services =
      Serve([](const RecordedRequest&) { return HttpReply("HTTP/1.1 200 OK", "", SongBytes(10)); });
  ExpectFailed(Download(services, songs()), before);
}

// Makes the folder refuse new files: a read-only tmpfs when there is one (permission bits do not
// stop root), else its permission bits.
bool DenyWrites(TmpfsMount* disk, const fs::path& folder) {
  if (disk != nullptr) return disk->MakeReadOnly();
  fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  return true;
}

TEST_F(DownloadHostileTest, AReadOnlySaveFolderFailsAndKeepsItsFiles) {
  std::unique_ptr<TmpfsMount> disk;
  if (::geteuid() == 0) {
    // Permission bits do not stop root: only a read-only file system does.
    disk = TmpfsMount::Mount(songs(), kMegabyte);
    if (!disk) GTEST_SKIP() << "root, but no tmpfs to make read-only";
  }
  root_.WriteFile("songs/" + kSongFile, kOldSong);
  ASSERT_TRUE(DenyWrites(disk.get(), songs()));
  const FolderTree before = Everything();
  const Services services = Serve(
      [](const RecordedRequest&) { return HttpReply("HTTP/1.1 200 OK", "", SongBytes(100)); });
  ExpectFailed(Download(services, songs()), before);
  if (!disk) fs::permissions(songs(), fs::perms::owner_all, fs::perm_options::add);  // for removal
}

// Ctrl-C, or the program killed outright, while the song arrives: the next download of it asks
// for the rest only and ends with the very bytes of a whole download.
TEST_F(DownloadHostileTest, AnInterruptedDownloadResumesWhereItStopped) {
  const std::string body = SongBytes(2 * kMegabyte);
  const std::string validator = "ETag: \"v1\"\r\n";
  for (const int signal : {SIGINT, SIGKILL}) {
    SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGKILL");
    for (const auto& entry : fs::directory_iterator(songs())) fs::remove_all(entry.path());
    const Services services = ServeScripted([&](const RecordedRequest& request) {
      const std::size_t range = request.head.find("Range: bytes=");
      if (range == std::string::npos) {
        // The head and the first megabyte, then silence until the program is stopped.
        std::string reply = HttpReply("HTTP/1.1 200 OK", validator, body);
        reply.resize(reply.size() - body.size() + kMegabyte);
        return ScriptedReply{.bytes = reply, .then = ScriptedReply::Then::kStall};
      }
      const std::size_t from = std::stoul(request.head.substr(range + 13));
      return ScriptedReply{.bytes = HttpReply("HTTP/1.1 206 Partial Content",
                                              validator + "Content-Range: bytes " +
                                                  std::to_string(from) + "-" +
                                                  std::to_string(body.size() - 1) + "/" +
                                                  std::to_string(body.size()) + "\r\n",
                                              body.substr(from))};
    });
    RunLimits limits;
    limits.signal = signal;
    limits.sendWhen = [this] {
      for (const auto& [name, size] : PartialFiles(songs()))
        if (name.ends_with(".part") && size == static_cast<std::uintmax_t>(kMegabyte)) return true;
      return false;
    };
    const RunResult stopped = Download(services, songs(), limits);
    if (signal == SIGINT) {
      ASSERT_TRUE(stopped.EndedByItself()) << stopped.Describe();
      EXPECT_EQ(stopped.exitStatus, 130) << stopped.Describe();
      EXPECT_EQ(stopped.LastErrLine(),
                "qoravel: 下载已中断，已下载的部分已保留：再次运行同一命令即可续传");
    } else {
      EXPECT_EQ(stopped.signal, SIGKILL) << stopped.Describe();
    }
    EXPECT_EQ(PartialFiles(songs()).size(), 2u);  // the partial file and its note

    const FolderTree before = ReadTree(root_.path() / "outside");
    const RunResult resumed = Download(services, songs());
    ASSERT_TRUE(resumed.EndedByItself()) << resumed.Describe();
    EXPECT_EQ(resumed.exitStatus, 0) << resumed.Describe();
    EXPECT_EQ(TempDir::FileNames(songs()), std::vector<std::string>{kSongFile});
    EXPECT_TRUE(TempDir::ReadFile(songs() / kSongFile) == body) << "not the whole song";
    EXPECT_EQ(ReadTree(root_.path() / "outside"), before);
    const std::vector<RecordedRequest> requests = services.files->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].head.find("Range: bytes=1048576-\r\n"), std::string::npos);
    EXPECT_NE(requests[1].head.find("If-Range: \"v1\"\r\n"), std::string::npos);
  }
}

TEST_F(DownloadHostileTest, AReadOnlyFolderWithAStalePartialFileFailsAndKeepsBoth) {
  const fs::path stale = songs() / ".qoravel-0123456789abcdef.part";
  std::unique_ptr<TmpfsMount> disk;
  if (::geteuid() == 0) {
    disk = TmpfsMount::Mount(songs(), kMegabyte);
    if (!disk) GTEST_SKIP() << "root, but no tmpfs to make read-only";
  }
  root_.WriteFile("songs/" + kSongFile, kOldSong);
  root_.WriteFile("songs/.qoravel-0123456789abcdef.part", "half a song");
  fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(24 * 30));
  ASSERT_TRUE(DenyWrites(disk.get(), songs()));
  const FolderTree before = Everything();
  const Services services = Serve(
      [](const RecordedRequest&) { return HttpReply("HTTP/1.1 200 OK", "", SongBytes(100)); });
  const RunResult run = Download(services, songs());
  ExpectFailed(run, before);
  EXPECT_EQ(run.LastErrLine(), "原因：无法写入文件");
  if (!disk) fs::permissions(songs(), fs::perms::owner_all, fs::perm_options::add);  // for removal
}

}  // namespace
}  // namespace qoravel::hostile
