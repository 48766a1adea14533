// Ctrl-C in the console while `qoravel.com download` fetches a song: the program stops with
// status 130, says that the download can be resumed and keeps the partial file; the same command
// then fetches only the rest. The test process gives itself a console, starts qoravel.com on it
// and sends the console's Ctrl-C, as a person pressing the keys in that console would.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console_support.h"
#include "testing/raw_http_server.h"
#include "testing/temp_dir.h"

namespace qoravel {
namespace {

namespace fs = std::filesystem;
using testing::HttpReply;
using testing::RawHttpServer;
using testing::RecordedRequest;
using testing::ScriptedReply;
using testing::TempDir;

constexpr std::size_t kMegabyte = 1024 * 1024;
// WinINet hands the body over in whole reads of 100 KB: of the megabyte sent before the server
// falls silent, the first ten reads' worth reach the partial file.
constexpr std::size_t kHandedOver = 10 * 102400;
constexpr DWORD kRunMilliseconds = 60'000;  // bounds each run of the program
const std::string kSongFile = "林沐川 - 北岸的灯.mp3";
const std::string kInterrupted =
    "qoravel: 下载已中断，已下载的部分已保留：再次运行同一命令即可续传";

// One run of `qoravel.com download` on the test's console, its output and errors into a file.
class Download {
 public:
  Download(const TempDir& scratch, const std::string& host, const fs::path& folder)
      : errors_(scratch.path() / ("errors-" + std::to_string(++runs_) + ".txt")) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    file_ = std::make_unique<Handle>(::CreateFileW(errors_.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                                   &inherited, CREATE_ALWAYS, 0, nullptr));
    std::wstring command = L"\"" + ConsoleProgram().wstring() +
                           L"\" download 北岸的灯 --row 1 --quality lq --host " + Wide(host) +
                           L" --to \"" + folder.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = file_->get();
    startup.hStdError = file_->get();
    PROCESS_INFORMATION started{};
    if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                         &startup, &started)) {
      process_ = std::make_unique<Handle>(started.hProcess);
      ::CloseHandle(started.hThread);
    }
  }

  ~Download() {
    if (process_ && ::WaitForSingleObject(process_->get(), 0) == WAIT_TIMEOUT) {
      ::TerminateProcess(process_->get(), 1);
      ::WaitForSingleObject(process_->get(), INFINITE);
    }
  }
  Download(const Download&) = delete;
  Download& operator=(const Download&) = delete;

  bool started() const { return process_ != nullptr; }
  // The exit status, or -1 when the program is still running after the bound (it is then ended).
  long Finish() {
    if (!started()) return -1;
    if (::WaitForSingleObject(process_->get(), kRunMilliseconds) != WAIT_OBJECT_0) {
      ::TerminateProcess(process_->get(), 1);
      ::WaitForSingleObject(process_->get(), INFINITE);
      return -1;
    }
    DWORD status = 0;
    ::GetExitCodeProcess(process_->get(), &status);
    return static_cast<long>(status);
  }
  // The last line the program wrote to its standard error.
  std::string LastLine() const {
    std::string text = TempDir::ReadFile(errors_);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text.substr(text.find_last_of('\n') + 1);
  }

 private:
  static inline int runs_ = 0;
  fs::path errors_;
  std::unique_ptr<Handle> file_;
  std::unique_ptr<Handle> process_;
};

std::string SongBytes(std::size_t size) {
  std::string bytes = "ID3";
  for (std::size_t i = bytes.size(); i < size; ++i) bytes += static_cast<char>((i * 131) % 251);
  return bytes;
}

// The size of the partial file in the folder, 0 while there is none.
std::uintmax_t PartialBytes(const fs::path& folder) {
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".qoravel-") && name.ends_with(".part")) {
      return fs::file_size(entry.path(), ignored);
    }
  }
  return 0;
}

// The search answers one song; the song's first request gets its head and first megabyte and
// then silence, a request for the rest gets the rest.
ScriptedReply Serve(const RecordedRequest& request, const std::string& song, int port) {
  const std::string validator = "ETag: \"v1\"\r\n";
  if (request.RequestLine().starts_with("GET /music/search/")) {
    const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/song.mp3";
    return {HttpReply("HTTP/1.1 200 OK", "",
                      R"({"list":[{"SongName":"北岸的灯","Artist":"林沐川","Length":"03:00",)"
                      R"("FlacUrl":"","SqUrl":"","HqUrl":"","LqUrl":")" +
                          address + "\"}]}")};
  }
  const std::size_t range = request.head.find("Range: bytes=");
  if (range == std::string::npos) {
    std::string reply = HttpReply("HTTP/1.1 200 OK", validator, song);
    reply.resize(reply.size() - song.size() + kMegabyte);
    return {.bytes = reply, .then = ScriptedReply::Then::kStall};
  }
  const std::size_t from = std::stoul(request.head.substr(range + 13));
  return {HttpReply("HTTP/1.1 206 Partial Content",
                    validator + "Content-Range: bytes " + std::to_string(from) + "-" +
                        std::to_string(song.size() - 1) + "/" + std::to_string(song.size()) +
                        "\r\n",
                    song.substr(from))};
}

TEST(ConsoleInterruptTest, CtrlCStopsADownloadThatTheSameCommandThenResumes) {
  OwnConsole console;
  ASSERT_TRUE(console.ready());
  const std::string song = SongBytes(2 * kMegabyte);
  std::atomic<int> port{0};
  RawHttpServer server([&](const RecordedRequest& request) { return Serve(request, song, port); });
  port = server.port();
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  const TempDir scratch;
  const fs::path folder = scratch.path() / "songs";
  fs::create_directory(folder);

  Download stopped(scratch, host, folder);
  ASSERT_TRUE(stopped.started()) << ConsoleProgram();
  // Waits for those bytes to reach the partial file; the bound only guards against a hang.
  for (int round = 0; round < 3000 && PartialBytes(folder) < kHandedOver; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(PartialBytes(folder), kHandedOver);
  ASSERT_TRUE(OwnConsole::SendCtrlC());
  EXPECT_EQ(stopped.Finish(), 130);
  EXPECT_EQ(stopped.LastLine(), kInterrupted);
  EXPECT_EQ(TempDir::FileNames(folder).size(), 2u);  // the partial file and its note
  EXPECT_EQ(PartialBytes(folder), kHandedOver);

  Download resumed(scratch, host, folder);
  EXPECT_EQ(resumed.Finish(), 0) << resumed.LastLine();
  EXPECT_EQ(TempDir::FileNames(folder), std::vector<std::string>{kSongFile});
  EXPECT_TRUE(TempDir::ReadFile(folder / testing::Utf8Path(kSongFile)) == song) << "not the song";
  const std::vector<RecordedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);  // a search and a fetch for each run
  EXPECT_NE(requests[3].head.find("Range: bytes=" + std::to_string(kHandedOver) + "-\r\n"),
            std::string::npos);
  EXPECT_NE(requests[3].head.find("If-Range: \"v1\"\r\n"), std::string::npos);
}

}  // namespace
}  // namespace qoravel
