// qoravel.com writing onto a console, as in cmd or PowerShell: Chinese arrives as its characters
// (the console takes UTF-16), whatever the console's code page, a download's progress is redrawn
// on one line of the console, and the progress lines of many downloads are erased and drawn again
// under the songs' lines.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "console_support.h"
#include "testing/raw_http_server.h"
#include "testing/slow_song_server.h"
#include "testing/temp_dir.h"

namespace qoravel {
namespace {

using testing::HttpReply;
using testing::RawHttpServer;
using testing::RecordedRequest;
using testing::ScriptedReply;
using testing::TempDir;

constexpr DWORD kRunMilliseconds = 60'000;  // bounds each run of the program

// The console's screen as a handle the program inherits, blank, the cursor at its top; the console
// of the code page a Chinese Windows starts with, not UTF-8.
HANDLE BlankScreen() {
  ::SetConsoleOutputCP(936);
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE screen =
      ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (screen != INVALID_HANDLE_VALUE && ::GetConsoleScreenBufferInfo(screen, &info)) {
    DWORD done = 0;
    ::FillConsoleOutputCharacterW(screen, L' ', static_cast<DWORD>(info.dwSize.X * info.dwSize.Y),
                                  COORD{0, 0}, &done);
    ::SetConsoleCursorPosition(screen, COORD{0, 0});
  }
  return screen;
}

// Runs qoravel.com with its output and errors on the console the screen handle writes to, calling
// `meanwhile` (when given) every 50 ms while it runs; gives its exit status, -1 when it did not
// end in time (it is then ended).
long RunOnConsole(HANDLE screen, const std::wstring& arguments,
                  const std::function<void()>& meanwhile = {}) {
  std::wstring command = L"\"" + ConsoleProgram().wstring() + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = screen;
  startup.hStdError = screen;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &started)) {
    return -1;
  }
  const Handle process(started.hProcess);
  ::CloseHandle(started.hThread);
  const DWORD look = meanwhile ? 50 : kRunMilliseconds;
  for (DWORD waited = look;
       ::WaitForSingleObject(process.get(), look) == WAIT_TIMEOUT && waited < kRunMilliseconds;
       waited += look) {
    meanwhile();
  }
  if (::WaitForSingleObject(process.get(), 0) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.get(), 1);
    ::WaitForSingleObject(process.get(), INFINITE);
    return -1;
  }
  DWORD status = 0;
  ::GetExitCodeProcess(process.get(), &status);
  return static_cast<long>(status);
}

// The console's rows as they stand, trailing blanks dropped, the empty rows at the end too.
std::vector<std::wstring> ScreenRows(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(screen, &info)) return {};
  std::vector<std::wstring> rows;
  for (SHORT y = 0; y < info.dwSize.Y; ++y) {
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(screen, row.data(), info.dwSize.X, COORD{0, y}, &read);
    row.resize(read);
    row.erase(row.find_last_not_of(L' ') + 1);
    rows.push_back(row);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

bool AnyRowHas(const std::vector<std::wstring>& rows, const std::wstring& text) {
  for (const std::wstring& row : rows) {
    if (row.find(text) != std::wstring::npos) return true;
  }
  return false;
}

// The search answers one song, the song address the song.
ScriptedReply Serve(const RecordedRequest& request, const std::string& song, const int& port) {
  if (request.RequestLine().starts_with("GET /music/search/")) {
    return {HttpReply("HTTP/1.1 200 OK", "",
                      R"({"list":[{"SongName":"北岸的灯","Artist":"林沐川","Length":"03:00",)"
                      R"("FlacUrl":"","SqUrl":"","HqUrl":"","LqUrl":"http://127.0.0.1:)" +
                          std::to_string(port) + "/song.mp3\"}]}")};
  }
  return {HttpReply("HTTP/1.1 200 OK", "", song)};
}

TEST(ConsoleOutputTest, ChineseAndTheProgressLineReachTheConsoleWhole) {
  OwnConsole console;
  ASSERT_TRUE(console.ready());
  const Handle screen(BlankScreen());
  ASSERT_NE(screen.get(), INVALID_HANDLE_VALUE);
  const std::string song = "ID3" + std::string(3 * 1024 * 1024, 's');
  int port = 0;
  RawHttpServer server([&](const RecordedRequest& request) { return Serve(request, song, port); });
  port = server.port();
  const std::wstring host = L" --host 127.0.0.1:" + std::to_wstring(port);

  EXPECT_EQ(RunOnConsole(screen.get(), L"search 北岸的灯" + host), 0);
  std::vector<std::wstring> rows = ScreenRows(screen.get());
  EXPECT_TRUE(AnyRowHas(rows, L"服务：127.0.0.1:" + std::to_wstring(port) + L"（--host）"));
  EXPECT_TRUE(AnyRowHas(rows, L"北岸的灯")) << rows.size() << " rows";
  EXPECT_TRUE(AnyRowHas(rows, L"林沐川"));
  EXPECT_FALSE(AnyRowHas(rows, L"\xfffd"));

  const TempDir folder;
  EXPECT_EQ(RunOnConsole(screen.get(), L"download 北岸的灯 --row 1 --quality lq --to \"" +
                                           folder.path().wstring() + L"\"" + host),
            0);
  rows = ScreenRows(screen.get());
  EXPECT_TRUE(AnyRowHas(rows, L"信息：下载成功"));
  // Every redraw of the progress line stayed on its row: one row shows the figures.
  int progressRows = 0;
  for (const std::wstring& row : rows) progressRows += row.find(L"3.0 MiB") != std::wstring::npos;
  EXPECT_EQ(progressRows, 1);
  EXPECT_FALSE(AnyRowHas(rows, L"\xfffd"));
}

// The search answers three songs, each sent slowly (a byte at a time), two at a time: while they
// run the console shows their lines under the songs that ended; in the end the songs' lines and
// the summary alone, no progress line left and none of the songs' lines erased.
TEST(ConsoleOutputTest, ManySongsLeaveTheirLinesAndNoProgressOnTheConsole) {
  OwnConsole console;
  ASSERT_TRUE(console.ready());
  const Handle screen(BlankScreen());
  ASSERT_NE(screen.get(), INVALID_HANDLE_VALUE);
  testing::SlowSongServer server(
      {{"北岸的灯", "林沐川"}, {"为什么是我", "苏晚晴"}, {"雨落青石巷", "林沐川"}}, 600);
  const int port = server.port();
  const auto isSongsLine = [](const std::wstring& row) {
    return row.starts_with(L"林沐川 - ") || row.starts_with(L"苏晚晴 - ");
  };
  std::size_t mostSongLines = 0;
  const TempDir folder;
  EXPECT_EQ(
      RunOnConsole(screen.get(),
                   L"download 歌 --rows all --quality lq --jobs 2 --to \"" +
                       folder.path().wstring() + L"\" --host 127.0.0.1:" + std::to_wstring(port),
                   [&] {
                     const std::vector<std::wstring> rows = ScreenRows(screen.get());
                     mostSongLines = std::max<std::size_t>(
                         mostSongLines, std::count_if(rows.begin(), rows.end(), isSongsLine));
                   }),
      0);
  // Two downloads at a time: never more than two lines of them.
  EXPECT_GE(mostSongLines, 1u);
  EXPECT_LE(mostSongLines, 2u);

  const std::vector<std::wstring> rows = ScreenRows(screen.get());
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back(), L"成功 3，失败 0，跳过 0");
  int saved = 0;
  for (const std::wstring& row : rows) {
    saved += row.starts_with(L"已保存：");
    EXPECT_FALSE(isSongsLine(row)) << row;
    EXPECT_FALSE(row.starts_with(L"已结束")) << row;
  }
  EXPECT_EQ(saved, 3);
}

}  // namespace
}  // namespace qoravel
