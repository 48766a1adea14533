// The command line through the real qoravel executable: its output, messages and exit statuses
// are what scripts rely on.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <sstream>
#include <string_view>

#include "app/help_columns.h"
#include "regex/regex_object.h"
#include "testing/loopback_server.h"
#include "testing/raw_http_server.h"
#include "testing/slow_song_server.h"
#include "testing/temp_dir.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

using testing::LoopbackServer;
using testing::TempDir;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;  // with a terminal, out and err are one stream, kept in out
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Execs the program in the child with the given environment changes.
[[noreturn]] void Exec(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::pair<std::string, std::string>>& env) {
  ::unsetenv("QORAVEL_HOST");
  for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

// Reads every given descriptor to its end, each into its own text.
void Drain(std::vector<std::pair<int, std::string*>> sources) {
  std::vector<pollfd> fds;
  for (auto& source : sources) fds.push_back({source.first, POLLIN, 0});
  std::size_t open = fds.size();
  while (open > 0) {
    ::poll(fds.data(), fds.size(), -1);
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sources[i].second->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

int Reap(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// With outputFile, standard output goes to that file instead of a pipe.
Outcome RunQoravel(const std::vector<std::string>& args,
                   const std::vector<std::pair<std::string, std::string>>& env = {},
                   const std::string& program = QORAVEL_EXECUTABLE,
                   const char* outputFile = nullptr) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) std::abort();
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(outputFile != nullptr ? ::open(outputFile, O_WRONLY) : out[1], 1);
    ::dup2(err[1], 2);
    ::close(out[0]);
    ::close(err[0]);
    Exec(program, args, env);
  }
  ::close(out[1]);
  ::close(err[1]);
  Outcome outcome;
  Drain({{out[0], &outcome.out}, {err[0], &outcome.err}});
  outcome.status = Reap(child);
  return outcome;
}

// Runs the program on a pseudo-terminal of that width, as a person at a terminal would.
Outcome RunOnTerminal(const std::vector<std::string>& args, unsigned short columns = 200) {
  int terminal = -1;
  winsize size{40, columns, 0, 0};
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, &size);
  if (child == 0) Exec(QORAVEL_EXECUTABLE, args, {});
  Outcome outcome;
  Drain({{terminal, &outcome.out}});  // ends with EIO once the child has gone
  outcome.status = Reap(child);
  return outcome;
}

// What a terminal of that width shows once the output has been written to it: text one or two
// cells a character, wrapping after the last column; carriage return; line feed; the cursor moved
// up (ESC [ n A); the screen erased from the cursor to its end (ESC [ J). Keeps the rows each
// erase took away, as they stood.
class TinyTerminal {
 public:
  explicit TinyTerminal(int columns) : columns_(columns) {}

  void Feed(std::string_view out) {
    for (std::size_t i = 0; i < out.size();) {
      if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < out.size() && std::isdigit(static_cast<unsigned char>(out[end]))) ++end;
        const int n = end > i + 2 ? std::stoi(std::string(out.substr(i + 2, end - i - 2))) : 1;
        if (end < out.size()) Control(out[end], n);
        i = end + 1;
      } else if (out[i] == '\r') {
        column_ = 0, ++i;
      } else if (out[i] == '\n') {
        ++row_, ++i;
      } else {
        const auto lead = static_cast<unsigned char>(out[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        Put(std::string(out.substr(i, length)));
        i += length;
      }
    }
  }

  // The screen's lines, a row that a longer line wrapped into joined to the one before, trailing
  // blanks and the empty rows at the end left out.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      std::string text = Text(row);
      if (row > 0 && wrapped_[row]) {
        lines.back() += text;
      } else {
        lines.push_back(text);
      }
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }

  std::vector<std::vector<std::string>> erased;  // by each ESC [ J, its rows that held text
  bool wentAboveTheTop = false;

 private:
  void Control(char command, int n) {
    if (command == 'A') {
      wentAboveTheTop |= n > row_;
      row_ = std::max(row_ - n, 0);
    } else if (command == 'J') {
      std::vector<std::string> taken;
      for (std::size_t row = static_cast<std::size_t>(row_); row < rows_.size(); ++row) {
        if (!Text(row).empty()) taken.push_back(Text(row));
      }
      erased.push_back(taken);
      Reach(row_);
      rows_[row_].resize(static_cast<std::size_t>(column_), " ");
      rows_.resize(static_cast<std::size_t>(row_) + 1);
      wrapped_.resize(rows_.size());
    }
  }

  void Put(const std::string& character) {
    const int width = DisplayCells(character);
    if (column_ + width > columns_) {
      ++row_, column_ = 0;
      Reach(row_);
      wrapped_[row_] = true;
    }
    Reach(row_);
    std::vector<std::string>& cells = rows_[row_];
    if (cells.size() < static_cast<std::size_t>(column_ + width))
      cells.resize(column_ + width, " ");
    cells[column_] = character;
    if (width == 2) cells[column_ + 1] = "";  // the right half of a wide character
    column_ += width;
  }

  void Reach(int row) {
    if (rows_.size() <= static_cast<std::size_t>(row)) {
      rows_.resize(static_cast<std::size_t>(row) + 1);
      wrapped_.resize(rows_.size());
    }
  }

  std::string Text(std::size_t row) const {
    std::string text;
    for (const std::string& cell : rows_[row]) text += cell;
    return text.erase(text.find_last_not_of(' ') + 1);
  }

  const int columns_;
  int row_ = 0, column_ = 0;
  std::vector<std::vector<std::string>> rows_;  // each cell one character, "" beside a wide one
  std::vector<bool> wrapped_;                   // the row continues the one above
};

// The first match of a pattern in a UTF-8 line, or "" when there is none.
std::string Find(const std::string& pattern, const std::string& line) {
  RegexObject regex;
  if (!regex.CompileAndExecute(Utf8ToGbk(pattern), Utf8ToGbk(line), /*caseSensitive=*/true) ||
      regex.MatchCount() == 0) {
    return {};
  }
  return GbkToUtf8(regex.MatchText(1));
}

bool Matches(const std::string& pattern, const std::string& line) {
  return !line.empty() && Find("^(?:" + pattern + ")$", line) == line;
}

const char kDemoLine[] = R"(服务：127\.0\.0\.1:\d+（内置演示服务）)";

TEST(CommandLineSearchTest, PrintsTabSeparatedRowsFromTheDemoService) {
  const Outcome outcome = RunQoravel({"search", "林沐川"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  const std::vector<std::string> err = Lines(outcome.err);
  ASSERT_EQ(err.size(), 1u) << outcome.err;
  EXPECT_TRUE(Matches(kDemoLine, err[0])) << err[0];
  const std::vector<std::string> rows = Lines(outcome.out);
  ASSERT_GE(rows.size(), 3u);
  const std::string row(
      R"(([^\t]+)\t([^\t]+)\t(\d\d:\d\d)\t(http://127\.0\.0\.1:\d+/music/file/\d+/flac\.mp3)?)"
      R"(\t(http://[^\t]+/sq\.mp3)?\t(http://[^\t]+/hq\.mp3)?\t(http://[^\t]+/lq\.mp3)?)");
  for (const std::string& line : rows) EXPECT_TRUE(Matches(row, line)) << line;
  EXPECT_EQ(rows[0].substr(0, rows[0].find("\thttp")), "北岸的灯\t林沐川\t04:12");
  EXPECT_NE(outcome.out.find("你听见了吗 \t林沐川\t"), std::string::npos);
  EXPECT_NE(outcome.out.find("\t林沐川、周一禾、白露\t"), std::string::npos);
}

TEST(CommandLineSearchTest, NothingFoundIsAFailureMessage) {
  const Outcome outcome = RunQoravel({"search", "无此歌曲"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(Lines(outcome.err).back(),
            "信息：匹配失败，请检检查正则语句是否有误，数量：0");  // no reason
}

TEST(CommandLineSearchTest, HostComesFromTheOptionThenTheEnvironment) {
  LoopbackServer service;
  std::mutex seenMutex;  // the server's thread writes, the test reads
  std::string seenTarget;
  service.server().Get("/music/search/wy/1", [&](const httplib::Request& request,
                                                 httplib::Response& response) {
    std::lock_guard lock(seenMutex);
    seenTarget = request.target;
    response.set_content(
        R"({"SongName":"a?b","Artist":"x;y","Length":"1","FlacUrl":"f","SqUrl":"s","HqUrl":"h","LqUrl":"l"})",
        "application/json");
  });
  service.Start();
  const std::string refused = "127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort());

  const Outcome fromEnvironment = RunQoravel({"search", "ab"}, {{"QORAVEL_HOST", service.host()}});
  EXPECT_EQ(fromEnvironment.status, 0);
  EXPECT_EQ(fromEnvironment.out, "a b\tx、y\t1\tf\ts\th\tl\n");
  EXPECT_EQ(fromEnvironment.err, "服务：" + service.host() + "（QORAVEL_HOST）\n");
  {
    std::lock_guard lock(seenMutex);
    EXPECT_EQ(
        seenTarget,
        "/music/search/wy/1?format=json&sign=7e2d49b1c08f365ad4e91b7c2f06a835&keyword=%61%62");
  }

  const Outcome fromOption =
      RunQoravel({"search", "--host", refused, "ab"}, {{"QORAVEL_HOST", service.host()}});
  EXPECT_EQ(fromOption.status, 1);
  EXPECT_EQ(fromOption.err, "服务：" + refused +
                                "（--host）\n信息：匹配失败，请检检查正则语句是否有误，数量：0\n" +
                                "原因：连接被拒绝 " + refused + "\n");
}

// A user whose network reaches the service only through a proxy can search, and is told which.
TEST(CommandLineSearchTest, SearchesThroughTheSystemsProxy) {
  testing::RawHttpServer proxy([](const testing::RecordedRequest&) {
    return testing::ScriptedReply{testing::HttpReply(
        "HTTP/1.1 200 OK", "",
        R"({"SongName":"a","Artist":"x","Length":"1","FlacUrl":"f","SqUrl":"s","HqUrl":"h","LqUrl":"l"})")};
  });
  const std::string address = "127.0.0.1:" + std::to_string(proxy.port());
  const Outcome outcome = RunQoravel(
      {"search", "ab"}, {{"QORAVEL_HOST", "music.example"}, {"http_proxy", "http://" + address}});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "a\tx\t1\tf\ts\th\tl\n");
  EXPECT_EQ(Lines(outcome.err).front(),
            "服务：music.example（QORAVEL_HOST），代理：" + address + "（http_proxy）");
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests()[0].RequestLine().rfind("GET http://music.example/music/search/", 0),
            0u);
}

TEST(CommandLineDownloadTest, DownloadsManyRowsAndSumsThemUp) {
  TempDir folder;
  const Outcome outcome = RunQoravel({"download", "林沐川", "--rows", "1-3,2", "--quality", "best",
                                      "--jobs", "2", "--to", folder.path().string()});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  const std::vector<std::string> err = Lines(outcome.err);
  EXPECT_EQ(err.back(), "成功 3，失败 0，跳过 0");
  // Piped: the service, the songs and the summary, no progress.
  EXPECT_EQ(err.size(), 5u) << outcome.err;
  EXPECT_EQ(outcome.err.find_first_of("\r\x1b"), std::string::npos) << outcome.err;
  int saved = 0;
  for (const std::string& line : err)
    saved += line.rfind("已保存：" + folder.path().string(), 0) == 0;
  EXPECT_EQ(saved, 3);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            3);
}

TEST(CommandLineDownloadTest, RefusesRowListsItCannotRead) {
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"download", "林沐川", "--rows", "2-1", "--quality", "lq"}, 2},
      {{"download", "林沐川", "--rows", "a", "--quality", "lq"}, 2},
      {{"download", "林沐川", "--rows", "all", "--quality", "x"}, 2},
      {{"download", "林沐川", "--rows", "1", "--row", "1", "--quality", "lq"}, 2},
      {{"download", "林沐川", "--rows", "1", "--quality", "lq", "--jobs", "7"}, 2},
      {{"download", "林沐川", "--rows", "1,999", "--quality", "lq"}, 1},
  };
  for (const auto& [args, status] : cases) {
    EXPECT_EQ(RunQoravel(args).status, status) << args[3];
  }
}

TEST(CommandLineDownloadTest, SavesTheRowsQualityIntoTheFolderGiven) {
  TempDir folder;
  const Outcome outcome = RunQoravel(
      {"download", "林沐川", "--row", "6", "--quality", "flac", "--to", folder.path().string()});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  const std::vector<std::string> err = Lines(outcome.err);
  ASSERT_GE(err.size(), 2u);
  EXPECT_EQ(err[err.size() - 2], "信息：下载成功");
  EXPECT_EQ(err.back(),
            "已保存：" + (folder.path() / "林沐川、周一禾、白露 - 夏夜晚风.mp3").string());
  const std::string song = TempDir::ReadFile(folder.path() / "林沐川、周一禾、白露 - 夏夜晚风.mp3");
  EXPECT_EQ(song.substr(0, 3), "ID3");
  EXPECT_GT(song.size(), 50000u);
}

// The user named the folder: what is missing of it is made, as mkdir -p does; a folder that cannot
// be made is said with the system's reason.
TEST(CommandLineDownloadTest, AFolderGivenThatIsMissingIsMade) {
  TempDir base;
  const std::filesystem::path folder = base.path() / "新的" / "歌";
  const Outcome outcome = RunQoravel(
      {"download", "月光码头", "--row", "1", "--quality", "lq", "--to", folder.string()});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(Lines(outcome.err).back(), "已保存：" + (folder / "白露 - 月光码头.mp3").string());
  EXPECT_TRUE(std::filesystem::exists(folder / "白露 - 月光码头.mp3"));

  base.WriteFile("文件", "");
  const std::filesystem::path underAFile = base.path() / "文件" / "歌";
  const Outcome blocked = RunQoravel(
      {"download", "月光码头", "--row", "1", "--quality", "lq", "--to", underAFile.string()});
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(Lines(blocked.err).back(),
            "qoravel: 无法创建保存目录 " + underAFile.string() + "（Not a directory）");
}

TEST(CommandLineDownloadTest, WithoutAFolderUsesTheRememberedOne) {
  TempDir programDir, folder;
  const std::filesystem::path program = programDir.path() / "qoravel";
  std::filesystem::copy_file(QORAVEL_EXECUTABLE, program);
  programDir.WriteFile("qrvl.ini", "[a]\na=" + folder.path().string() + "\n");
  const Outcome outcome =
      RunQoravel({"download", "月光码头", "--row", "1", "--quality", "lq"}, {}, program.string());
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(Lines(outcome.err)[1], "保存到：" + folder.path().string());
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "白露 - 月光码头.mp3"));
}

TEST(CommandLineDownloadTest, MissingRowsQualitiesAndFailedFetchesExitWithOne) {
  LoopbackServer service;
  service.server().Get(
      "/music/search/wy/1", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(
            R"({"SongName":"S","Artist":"A","Length":"1","FlacUrl":"","SqUrl":"","HqUrl":")" +
                service.Url("/gone.mp3") + R"(","LqUrl":""})",
            "application/json");
      });
  service.Start();
  TempDir folder;
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--row", "2", "--quality", "hq"}, "qoravel: 没有第 2 行：搜索结果只有 1 行"},
      {{"--row", "99999999999999999999999", "--quality", "hq"},
       "qoravel: 没有第 99999999999999999999999 行：搜索结果只有 1 行"},
      {{"--row", "1", "--quality", "lq"}, "信息：暂无此音质资源"},
      {{"--row", "1", "--quality", "hq"}, "原因：HTTP 404"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"download",     "S",    "--host",
                                  service.host(), "--to", folder.path().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome outcome = RunQoravel(args);
    EXPECT_EQ(outcome.status, 1) << c.message;
    EXPECT_EQ(Lines(outcome.err).back(), c.message);
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(CommandLineUsageTest, BadArgumentsGetOneLineAndStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"search"},
      {"search", "a", "b"},
      {"search", "a", "--row", "1"},
      {"search", "a", "--host"},
      {"search", "a", "--host="},
      {"download", "a", "--row", "1", "--quality", "lq", "--to", ""},
      {"download", "a", "--row", "1", "--quality", "lq", "--to", "/tmp/\xF0\x9F\x8E\xB5"},
      {"search", "a", "--colour"},
      {"play", "a"},
      {"download", "a", "--quality", "lq"},
      {"download", "a", "--row", "1"},
      {"download", "a", "--row", "0", "--quality", "lq"},
      {"download", "a", "--row", "x", "--quality", "lq"},
      {"download", "a", "--row", "1", "--quality", "ape"},
      {"serve-demo", "--port", "70000"},
  };
  for (const auto& args : cases) {
    const Outcome outcome = RunQoravel(args);
    EXPECT_EQ(outcome.status, 2) << args[0] << " " << args.size();
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(Lines(outcome.err).size(), 1u) << outcome.err;
  }
  const std::vector<std::string> hosts = {
      "https://127.0.0.1:1", "127.0.0.1:1/music", "127.0.0.1:0", "127.0.0.1:x", "a b", "http://"};
  for (const std::string& host : hosts) {
    const Outcome outcome = RunQoravel({"search", "a", "--host", host});
    EXPECT_EQ(outcome.status, 2) << host;
    EXPECT_EQ(Lines(outcome.err).size(), 1u) << outcome.err;
  }
}

TEST(CommandLineUsageTest, VersionAndHelp) {
  for (const char* option : {"--version", "-V"}) {
    const Outcome version = RunQoravel({option});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "qoravel " QORAVEL_VERSION "\n");
  }
  const Outcome help = RunQoravel({"--help"});
  EXPECT_EQ(help.status, 0);
  // The descriptions of the commands start in one column, counted in display cells.
  const std::vector<std::string> lines = Lines(help.out);
  ASSERT_GE(lines.size(), 4u);
  const std::string search = "  qoravel search 关键词";
  const std::string window = "  qoravel";
  EXPECT_EQ(lines[1].substr(0, window.size() + 1), window + " ");
  EXPECT_EQ(lines[2].substr(0, search.size()), search);
  const std::size_t searchBlanks = lines[2].find_first_not_of(' ', search.size()) - search.size();
  const std::size_t windowBlanks = lines[1].find_first_not_of(' ', window.size()) - window.size();
  // "关键词" is three characters, six cells, nine bytes.
  EXPECT_EQ(window.size() + windowBlanks, search.size() - 3 + searchBlanks);
  for (const char* expected : {"qoravel search 林沐川", "130", "例子：", "退出状态："})
    EXPECT_NE(help.out.find(expected), std::string::npos) << expected;
}

// A tab or a backslash in a cell is escaped, so that every line keeps its seven fields (the
// service's layout lets no line end into a cell).
TEST(CommandLineSearchTest, CellsHoldingTabsStayOneFieldEach) {
  LoopbackServer service;
  service.server().Get(
      "/music/search/wy/1", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(
            "{\"SongName\":\"a\tb\\\\c\",\"Artist\":\"x\",\"Length\":\"1\",\"FlacUrl\":\"f\","
            "\"SqUrl\":\"s\",\"HqUrl\":\"h\",\"LqUrl\":\"l\"}",
            "application/json");
      });
  service.Start();
  const Outcome outcome = RunQoravel({"search", "ab", "--host", "http://" + service.host() + "/"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // The cell is a, tab, b, two backslashes (the answer's own escape is kept as sent), c.
  EXPECT_EQ(outcome.out, "a\\tb\\\\\\\\c\tx\t1\tf\ts\th\tl\n");
  EXPECT_EQ(Lines(outcome.err)[0], "服务：" + service.host() + "（--host）");
}

// No match and no service are told apart: a second line says why the service gave no answer.
TEST(CommandLineSearchTest, AServiceThatCouldNotAnswerSaysWhy) {
  LoopbackServer failing;
  failing.server().Get("/music/search/wy/1", [](const httplib::Request&, httplib::Response& r) {
    r.status = 500;
    r.set_content("{}", "application/json");
  });
  failing.Start();
  const std::string closedHost = "127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort());
  const std::pair<std::string, std::string> cases[] = {
      {failing.host(), "原因：HTTP 500"},
      {closedHost, "原因：连接被拒绝 " + closedHost},
  };
  for (const auto& [host, reason] : cases) {
    const Outcome outcome = RunQoravel({"search", "晨曦", "--host", host});
    EXPECT_EQ(outcome.status, 1);
    const std::vector<std::string> lines = Lines(outcome.err);
    ASSERT_EQ(lines.size(), 3u) << outcome.err;
    EXPECT_EQ(lines[1], "信息：匹配失败，请检检查正则语句是否有误，数量：0");
    EXPECT_EQ(lines[2], reason);
  }
}

TEST(CommandLineSearchTest, AFailedWriteOnStandardOutputIsAFailure) {
  const Outcome outcome = RunQoravel({"search", "林沐川"}, {}, QORAVEL_EXECUTABLE, "/dev/full");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(Lines(outcome.err).back(),
            "qoravel: 无法写入标准输出：磁盘已满（No space left on device）");
  EXPECT_EQ(RunQoravel({"--version"}, {}, QORAVEL_EXECUTABLE, "/dev/full").status, 1);
}

TEST(CommandLineSearchTest, TheHostMayComeFromTheSettingsFile) {
  LoopbackServer service;
  service.server().Get("/music/search/wy/1", [](const httplib::Request&,
                                                httplib::Response& response) {
    response.set_content(
        R"({"SongName":"S","Artist":"A","Length":"1","FlacUrl":"f","SqUrl":"s","HqUrl":"h","LqUrl":"l"})",
        "application/json");
  });
  service.Start();
  TempDir programDir;
  const std::filesystem::path program = programDir.path() / "qoravel";
  std::filesystem::copy_file(QORAVEL_EXECUTABLE, program);
  const std::string settings = (programDir.path() / "qrvl.ini").string();
  programDir.WriteFile("qrvl.ini", "[a]\nhost=http://" + service.host() + "\n");
  const Outcome fromFile = RunQoravel({"search", "S"}, {}, program.string());
  EXPECT_EQ(fromFile.status, 0) << fromFile.err;
  EXPECT_EQ(Lines(fromFile.err)[0], "服务：" + service.host() + "（" + settings + "）");
  // The environment comes before the file.
  const std::string refused = "127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort());
  EXPECT_EQ(
      Lines(RunQoravel({"search", "S"}, {{"QORAVEL_HOST", refused}}, program.string()).err)[0],
      "服务：" + refused + "（QORAVEL_HOST）");
  // A value that is no host is said once and the demo service is not used instead.
  programDir.WriteFile("qrvl.ini", "[a]\nhost=ftp://example\n");
  const Outcome unusable = RunQoravel({"search", "林沐川"}, {}, program.string());
  EXPECT_EQ(unusable.status, 1);
  EXPECT_EQ(unusable.out, "");
  EXPECT_EQ(unusable.err, "qoravel: 服务地址 ftp://example（" + settings +
                              "）不可用：应为 主机[:端口] 或 http://主机[:端口]\n");
}

TEST(CommandLineWindowTest, AMissingWindowLibraryIsReportedNotACrash) {
  TempDir programDir;
  const std::filesystem::path program = programDir.path() / "qoravel";
  std::filesystem::copy_file(QORAVEL_EXECUTABLE, program);
  const Outcome outcome = RunQoravel({}, {{"QT_QPA_PLATFORM", "offscreen"}}, program.string());
  EXPECT_EQ(outcome.status, 1);
  const std::vector<std::string> lines = Lines(outcome.err);
  ASSERT_EQ(lines.size(), 1u)
      << outcome.err;  // no service is started for a window that cannot open
  EXPECT_TRUE(Matches(R"(qoravel: 无法载入窗口库（.*libqoravel-qt\.so.*）；)"
                      R"(请改用命令行：)" +
                          program.string() + R"( search 关键词)",
                      lines[0]))
      << lines[0];
}

// The line points to the program as it was started: from a checkout that is a path, which a
// bare "qoravel" on PATH would not find.
TEST(CommandLineWindowTest, WithoutADisplayPointsToTheProgramAsStarted) {
  const Outcome outcome =
      RunQoravel({}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}});
  EXPECT_EQ(outcome.status, 255);  // -1, as the window itself ends without a display
  EXPECT_EQ(outcome.err,
            "qoravel: 没有可以打开窗口的显示（未设置 DISPLAY）；请改用命令行：" QORAVEL_EXECUTABLE
            " search 关键词\n");
}

TEST(CommandLineServeDemoTest, ServesUntilTerminated) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    Exec(QORAVEL_EXECUTABLE, {"serve-demo", "--port", "0"}, {});
  }
  ::close(out[1]);
  std::string line;
  for (char c; ::read(out[0], &c, 1) == 1 && c != '\n';) line += c;
  const std::string address = Find(R"(127\.0\.0\.1:\d+)", line);
  ASSERT_NE(address, "") << line;
  const Outcome search = RunQoravel({"search", "--host", address, "苏晚晴"});
  EXPECT_EQ(search.status, 0);
  EXPECT_EQ(Lines(search.out).size(), 3u);
  // A command never loads the window toolkit, even after serving a search.
  const std::string maps = TempDir::ReadFile("/proc/" + std::to_string(child) + "/maps");
  EXPECT_NE(maps.find("libcurl"), std::string::npos);
  EXPECT_EQ(maps.find("libQt6"), std::string::npos);
  EXPECT_EQ(maps.find("libqoravel-qt"), std::string::npos);
  ::kill(child, SIGTERM);
  EXPECT_EQ(Reap(child), 0);
  ::close(out[0]);
}

TEST(CommandLineTerminalTest, ShowsATableAndAProgressBar) {
  const Outcome search = RunOnTerminal({"search", "苏晚晴"});
  EXPECT_EQ(search.status, 0);
  EXPECT_NE(search.out.find("#  歌曲名称      歌手            时间长度  Flac  SQ  HQ  LQ\r\n"),
            std::string::npos)
      << search.out;
  EXPECT_NE(search.out.find("3  为什么是我    苏晚晴          03:59     有    -   有  有\r\n"),
            std::string::npos)
      << search.out;

  TempDir folder;
  const Outcome download = RunOnTerminal(
      {"download", "苏晚晴", "--row", "1", "--quality", "lq", "--to", folder.path().string()});
  EXPECT_EQ(download.status, 0);
  EXPECT_NE(download.out.find("] 100%"), std::string::npos) << download.out;
  // Every redraw fits the terminal's 200 columns.
  for (const std::string& line : Lines(download.out)) {
    std::size_t start = 0;
    for (std::size_t cr; (cr = line.find('\r', start)) != std::string::npos; start = cr + 1)
      EXPECT_LT(cr - start, 200u * 3) << line;
  }
  EXPECT_NE(download.out.find("信息：下载成功"), std::string::npos);
}

// Three songs, two at a time, from a server that sends them slowly: while they run, a terminal
// shows a line for each under the songs' lines (or the totals alone when narrow), erased and
// drawn again in place; in the end it shows the songs' lines and the summary, nothing else.
TEST(CommandLineTerminalTest, ManySongsKeepTheirProgressUnderTheirLinesAndLeaveNoneBehind) {
  // About a second each, a byte at a time.
  testing::SlowSongServer server(
      {{"北岸的灯", "林沐川"}, {"为什么是我", "苏晚晴"}, {"两个人的雨季（现场版）", "林沐川"}},
      800);
  const int port = server.port();
  const struct {
    unsigned short columns;
    std::size_t mostRows;  // in the block: a line per running download and the totals
  } cases[] = {{120, 3}, {36, 1}};
  for (const auto& c : cases) {
    TempDir folder;
    const Outcome outcome =
        RunOnTerminal({"download", "歌", "--rows", "all", "--quality", "lq", "--jobs", "2", "--to",
                       folder.path().string(), "--host", "127.0.0.1:" + std::to_string(port)},
                      c.columns);
    EXPECT_EQ(outcome.status, 0) << outcome.out;
    TinyTerminal terminal(c.columns);
    terminal.Feed(outcome.out);
    EXPECT_FALSE(terminal.wentAboveTheTop);

    std::vector<std::string> lines = terminal.Lines();
    ASSERT_EQ(lines.size(), 5u) << outcome.out;
    EXPECT_EQ(lines[0], "服务：127.0.0.1:" + std::to_string(port) + "（--host）");
    EXPECT_EQ(lines[4], "成功 3，失败 0，跳过 0");
    std::vector<std::string> saved(lines.begin() + 1, lines.begin() + 4);
    std::sort(saved.begin(), saved.end());
    const std::string to = "已保存：" + folder.path().string() + "/";
    EXPECT_EQ(saved, (std::vector<std::string>{to + "林沐川 - 两个人的雨季（现场版）.mp3",
                                               to + "林沐川 - 北岸的灯.mp3",
                                               to + "苏晚晴 - 为什么是我.mp3"}));

    // Each block erased as it stood: its lines within the width, the totals last.
    int songLines = 0;
    for (const std::vector<std::string>& block : terminal.erased) {
      if (block.empty()) continue;
      EXPECT_LE(block.size(), c.mostRows) << c.columns;
      EXPECT_TRUE(block.back().starts_with("已结束 ")) << block.back();
      for (const std::string& line : block) EXPECT_LT(DisplayCells(line), c.columns) << line;
      for (std::size_t i = 0; i + 1 < block.size(); ++i) {
        songLines += block[i].find('%') != std::string::npos;
        EXPECT_TRUE(block[i].starts_with("林沐川 - ") || block[i].starts_with("苏晚晴 - "))
            << block[i];
      }
    }
    EXPECT_EQ(songLines > 0, c.mostRows > 1) << outcome.out;
  }
}

// On a narrow terminal the song and singer columns give way and their cells end in "…"; the
// usage text keeps within the width too. Piped, both are as wide as their texts (tests above).
TEST(CommandLineTerminalTest, TablesAndHelpFitTheTerminal) {
  const Outcome search = RunOnTerminal({"search", "林沐川"}, 50);
  EXPECT_EQ(search.status, 0);
  EXPECT_NE(search.out.find("#  歌曲名称  歌手      时间长度  Flac  SQ  HQ  LQ\r\n"),
            std::string::npos)
      << search.out;
  EXPECT_NE(search.out.find("4  两个人…   林沐川…   04:31     -     有  有  有\r\n"),
            std::string::npos)
      << search.out;
  const Outcome help = RunOnTerminal({"--help"}, 60);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("  qoravel search 关键词"), std::string::npos) << help.out;
  const std::pair<const Outcome*, int> widths[] = {{&search, 50}, {&help, 60}};
  for (const auto& [outcome, columns] : widths) {
    for (std::string line : Lines(outcome->out)) {
      if (line.starts_with("服务：")) continue;  // a message, not the table
      if (!line.empty() && line.back() == '\r') line.pop_back();
      EXPECT_LT(DisplayCells(line), columns) << line;
    }
  }
}

}  // namespace
}  // namespace qoravel
