#include "app/commands.h"

#include <chrono>
#include <filesystem>
#include <iterator>

#include "app/batch_download.h"
#include "app/console.h"
#include "app/progress_bar.h"
#include "app/result_table.h"
#include "app/row_list.h"
#include "app/service.h"
#include "app/terminal.h"
#include "music/demo_service.h"
#include "music/download.h"
#include "music/download_queue.h"
#include "music/quality_choice.h"
#include "music/search.h"
#include "system/settings.h"
#include "textcore/codepage.h"
#include "ui/app_state.h"
#include "ui/memory_window.h"
#include "ui/save_folder.h"
#include "ui/window_layout.h"

namespace qoravel {
namespace {

// Every message box of the handlers becomes one line on stderr; a download's outcome adds a
// second one with the saved path or the reason of the failure.
void PrintMessagesOf(MemoryWindow& window, ProgressBar* bar) {
  window.OnMessage([bar](const ShownMessage& message) {
    if (bar != nullptr) bar->Break();
    PrintLine(stderr, "信息：" + GbkToUtf8(message.text));
    if (!message.outcome) return;
    if (!message.outcome->savedPath.empty()) {
      PrintLine(stderr, "已保存：" + GbkToUtf8(message.outcome->savedPath));
    } else if (!message.outcome->reason.empty()) {
      PrintLine(stderr, "原因：" + GbkToUtf8(message.outcome->reason));
    }
  });
}

// Search through the handler of 按钮_搜索, with the keyword typed into 编辑框_搜索.
int Search(MemoryWindow& window, AppState& state, const Service& service,
           const std::string& keyword) {
  window.SetControlText(Control::编辑框_搜索, Utf8ToGbk(keyword));
  Text status;
  SearchSongs(window, state, service.host(), &status, service.proxy());
  if (window.RowCount() > 0) return kExitSuccess;
  // Beside the no-match message: whether the service was reached at all.
  const Text reason = SearchFailureReason(service.host(), status);
  if (!reason.empty()) PrintLine(stderr, "原因：" + GbkToUtf8(reason));
  return kExitFailure;
}

// Makes the folder and those above it that are missing; false after saying why not.
bool MakeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!error) return true;
  const std::u8string name = folder.u8string();
  PrintLine(stderr, "qoravel: 无法创建保存目录 " + std::string(name.begin(), name.end()) + "（" +
                        error.message() + "）");
  return false;
}

// Waits for the downloads to end; on Ctrl-C stops them (they keep what they can resume) and
// gives true once they have ended.
bool WaitOrStop(StopRequests& stop) {
  constexpr std::chrono::milliseconds kCheckInterval{50};
  while (RunningDownloads() > 0) {
    if (stop.WaitFor(kCheckInterval)) {
      StopDownloads();
      WaitForDownloads();
      return true;
    }
  }
  return false;
}

}  // namespace

int RunSearchCommand(const Arguments& arguments) {
  if (arguments.words.size() != 1)
    return UsageError("search 需要一个关键词：qoravel search 关键词");
  Service service;
  if (!service.Open(arguments)) return kExitFailure;
  MemoryWindow window;
  AppState state;
  PrintMessagesOf(window, nullptr);
  const int status = Search(window, state, service, arguments.words[0]);
  PrintRows(window, IsTerminal(StandardStream::kOutput), TerminalColumns(StandardStream::kOutput));
  return status;
}

int RunDownloadCommand(const Arguments& arguments) {
  if (arguments.words.size() != 1) {
    return UsageError(
        "download 需要一个关键词：qoravel download 关键词 --row N --quality flac|sq|hq|lq");
  }
  if (arguments.row && arguments.rows) return UsageError("--row 与 --rows 只能用其一");
  if (!arguments.row && !arguments.rows) {
    return UsageError("download 需要 --row N 或 --rows 1,3-5|all（从 1 数起）");
  }
  std::string error;
  std::optional<RowList> rowList;
  if (arguments.rows) {
    rowList = ReadRowList(*arguments.rows, error);
    if (!rowList) return UsageError(error);
  }
  std::optional<long long> row;
  if (arguments.row) {
    row = ParseNumber(*arguments.row, 1);
    if (!row) return UsageError("--row 需要从 1 起的整数，而不是 " + *arguments.row);
  }
  if (!arguments.quality) return UsageError("download 需要 --quality flac|sq|hq|lq|best");
  const std::optional<int> quality = QualityColumnOf(*arguments.quality);
  if (!quality) {
    return UsageError("--quality 只能是 flac、sq、hq、lq 或 best，而不是 " + *arguments.quality);
  }
  int jobs = ConfiguredJobs();
  if (arguments.jobs) {
    const std::optional<long long> given = ParseNumber(*arguments.jobs, 1);
    if (!given || *given > kMostConcurrent) {
      return UsageError("--jobs 需要 1 到 6 之间的整数，而不是 " + *arguments.jobs);
    }
    jobs = static_cast<int>(*given);
  }

  AppState state;
  std::filesystem::path givenFolder;
  if (arguments.to) {
    // For this run only: nothing is written to the settings file.
    // Through UTF-8 both ways: a narrow path would be the ANSI code page on Windows.
    const std::u8string given(arguments.to->begin(), arguments.to->end());
    givenFolder = std::filesystem::absolute(std::filesystem::path(given)).lexically_normal();
    const std::u8string absolute = givenFolder.u8string();
    const std::string folder(absolute.begin(), absolute.end());
    const std::optional<Text> gbkFolder = Utf8ToGbkExactly(folder);
    if (!gbkFolder) return UsageError("--to 的文件夹名含有无法表示的字符：" + *arguments.to);
    state.saveFolder = *gbkFolder;
    if (state.saveFolder.size() > 1 && state.saveFolder.back() == '/') state.saveFolder.pop_back();
  }

  // Held before any thread starts, so that Ctrl-C reaches only the waits below.
  StopRequests stop;
  stop.Hold();
  Service service;
  if (!service.Open(arguments)) return kExitFailure;
  MemoryWindow window;
  const bool terminal = IsTerminal(StandardStream::kError);
  ProgressBar bar([] { return TerminalColumns(StandardStream::kError); });
  PrintMessagesOf(window, terminal ? &bar : nullptr);
  if (arguments.to) {
    window.SetControlText(Control::编辑框_保存, state.saveFolder);
  } else {
    LoadSaveFolder(state, window);
    PrintLine(stderr, "保存到：" + GbkToUtf8(state.saveFolder));
  }
  if (Search(window, state, service, arguments.words[0]) != kExitSuccess) return kExitFailure;
  if (stop.WaitFor(std::chrono::milliseconds(0))) return kExitInterrupted;
  if (arguments.rows) {
    const std::optional<std::vector<int>> rows = ExpandRowList(*rowList, window.RowCount(), error);
    if (!rows) {
      PrintLine(stderr, "qoravel: " + error);
      return kExitFailure;
    }
    if (arguments.to && !MakeFolder(givenFolder)) return kExitFailure;
    return RunBatchDownload(window, state, {*rows, *quality, jobs}, stop, terminal);
  }
  if (*row > window.RowCount()) {
    PrintLine(stderr, "qoravel: 没有第 " + *arguments.row + " 行：搜索结果只有 " +
                          std::to_string(window.RowCount()) + " 行");
    return kExitFailure;
  }
  // The user named the folder: it is made, with the folders above it, as mkdir -p does.
  if (arguments.to && !MakeFolder(givenFolder)) return kExitFailure;
  window.SelectRow(static_cast<int>(*row - 1));
  const int column = ChosenColumn(*quality, [&window, &row](int cell) {
    return window.GetCellText(static_cast<int>(*row - 1), cell);
  });
  DownloadProgress progress;
  if (terminal)
    progress = [&bar](std::int64_t received, std::int64_t total) { bar.Update(received, total); };
  StartDownload(window, state, column < 0 ? kLqColumn : column, progress);
  if (WaitOrStop(stop)) {
    bar.Break();
    PrintLine(stderr, DownloadsKeptForResume() > 0
                          ? "qoravel: 下载已中断，已下载的部分已保留：再次运行同一命令即可续传"
                          : "qoravel: 下载已中断");
    return kExitInterrupted;
  }
  for (const ShownMessage& message : window.Messages()) {
    if (message.text == "下载成功"_gbk) return kExitSuccess;
  }
  return kExitFailure;
}

int RunServeDemoCommand(const Arguments& arguments) {
  if (!arguments.words.empty())
    return UsageError("serve-demo 不接受其他词：qoravel serve-demo [--port P]");
  std::optional<long long> port = 0;
  if (arguments.port) port = ParseNumber(*arguments.port, 0);
  constexpr long long kHighestPort = 65535;
  if (!port || *port > kHighestPort)
    return UsageError("--port 需要 0 到 65535 之间的整数，而不是 " + *arguments.port);
  // Held before the server's threads start, so that only the wait below receives a stop.
  StopRequests stop;
  stop.Hold();
  DemoService demo;
  if (!demo.Start(static_cast<int>(*port))) {
    PrintLine(stderr, "qoravel: 演示服务无法在端口 " + std::to_string(*port) + " 上启动");
    return kExitFailure;
  }
  PrintLine(stdout, "演示服务：http://" + demo.host() + "/（Ctrl+C 结束）");
  stop.Wait();
  demo.Stop();
  return kExitSuccess;
}

int ConfiguredJobs() {
  const std::optional<long long> jobs =
      ParseNumber(GbkToUtf8(ReadSetting(SettingsPath(), "a", "concurrent", "")), 1);
  return jobs && *jobs <= kMostConcurrent ? static_cast<int>(*jobs) : kDefaultConcurrent;
}

}  // namespace qoravel
