// qoravel: reads the command line, picks the window or a command from the table below, and runs
// it. The platform's entry point (entry_*.cpp) hands over the arguments in UTF-8.
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/arguments.h"
#include "app/commands.h"
#include "app/console.h"
#include "app/help_columns.h"
#include "app/program.h"
#include "app/search_window.h"
#include "app/service.h"
#include "app/terminal.h"
#include "app/window_front_end.h"
#include "music/search.h"
#include "music/window_downloads.h"
#include "system/settings.h"
#include "textcore/codepage.h"
#include "ui/window_ops.h"

namespace qoravel {
namespace {

// Refuses stray words, then lets PrepareMainWindow end the program early with its status. The
// handlers capture service, state and downloads by reference, which is sound because all three are
// locals of this frame that outlive OpenMainWindow's return.
int RunWindow(const Arguments& arguments, int argc, char** argv) {
  if (!arguments.words.empty()) return UsageError("多余的词：" + arguments.words.front());
  if (std::optional<int> status = PrepareMainWindow(argc > 0 ? argv[0] : "qoravel")) return *status;
  Service service;
  AppState state;
  WindowDownloads downloads({.concurrent = ConfiguredJobs()});
  WindowHandlers handlers;
  // The service is first needed by a search: the window is painted before it starts.
  // A value that is no host stops the program, as on the command line, after a box saying why.
  handlers.windowShown = [&](WindowOps& window) {
    // The service's problem and summary are UTF-8 and are converted with Utf8ToGbk before they
    // reach the window's boxes and labels.
    if (!service.Open(arguments)) {
      window.ShowMessage(Utf8ToGbk(service.problem()), kIconError);
      return false;
    }
    window.ShowServiceInfo(Utf8ToGbk(service.summary()), SettingsPath());
    return true;
  };
  handlers.searchClicked = [&](WindowOps& window) {
    SearchWindow searching(window, service.host());
    SearchSongs(searching, state, service.host(), searching.StatusText(), service.proxy());
  };
  handlers.qualityChosen = [&](WindowOps& window, int choice) {
    downloads.Start(window, state, choice);
  };
  handlers.downloadListAction = [&](ListAction action, const std::vector<int>& ids) {
    downloads.Act(action, ids);
  };
  handlers.stopDownloads = [&] { downloads.Stop(); };
  return OpenMainWindow(argc, argv, state, handlers);
}

// These three ignore argc and argv; they take them only so that every row of kCommands can hold
// one function pointer type.
int RunSearch(const Arguments& arguments, int, char**) { return RunSearchCommand(arguments); }
int RunDownload(const Arguments& arguments, int, char**) { return RunDownloadCommand(arguments); }
int RunServeDemo(const Arguments& arguments, int, char**) { return RunServeDemoCommand(arguments); }

// One row of the command table: name is compared exactly with the parsed command word, and options
// is the list UnexpectedOption checks the given options against.
struct Command {
  std::string_view name;  // empty: no command word
  std::string_view usage;
  std::string_view description;
  std::string_view example;
  std::initializer_list<std::string_view> options;
  int (*run)(const Arguments& arguments, int argc, char** argv);
};

// The order here is the order of the help's usages and examples. The row with the empty name is
// found when no command word was given, since FindCommand compares names with ==.
const Command kCommands[] = {
    {"", "qoravel", "打开主窗口", "qoravel --host http://127.0.0.1:8080", {"--host"}, RunWindow},
    {"search",
     "qoravel search 关键词",
     "搜索并列出结果（管道中为制表符分隔的 UTF-8）",
     "qoravel search 林沐川",
     {"--host"},
     RunSearch},
    {"download",
     "qoravel download 关键词 --row N|--rows 1,3-5|all --quality flac|sq|hq|lq|best [--jobs N] "
     "[--to 文件夹]",
     "下载这些行的该音质（best：每行最好的音质；--jobs：同时下载几首，1 到 6）",
     "qoravel download 林沐川 --rows 1-3 --quality best --to ~/音乐",
     {"--host", "--row", "--rows", "--quality", "--jobs", "--to"},
     RunDownload},
    {"serve-demo",
     "qoravel serve-demo [--port P]",
     "在前台运行演示服务",
     "qoravel serve-demo --port 8080",
     {"--host", "--port"},
     RunServeDemo},
};

const HelpRow kOtherUsages[] = {
    {"qoravel --help | --version", "显示本说明 | 显示版本"},
    {"所有命令都可加 --host [http://]主机[:端口]",
     "否则取 QORAVEL_HOST，再取 qrvl.ini，再用内置演示服务"},
};

const HelpRow kExitStatuses[] = {
    {"0", "搜索有结果，或下载成功（--rows：每首都已保存或跳过）"},
    {"1", "消息报告了失败（匹配失败、下载失败、暂无此音质资源…），或无法写入标准输出"},
    {"2", "用法错误"},
    {"130", "被 Ctrl-C 中断（下载可以续传）"},
};

// Each HelpColumns call aligns its own right column, so the usages and the exit statuses may start
// their right texts at different cells. The examples have empty right texts, so each prints alone
// on its indented line.
int PrintUsage() {
  // Fitted to a terminal; a pipe gets the same text at any width.
  const int columns =
      IsTerminal(StandardStream::kOutput) ? TerminalColumns(StandardStream::kOutput) : 0;
  std::vector<HelpRow> usages;
  for (const Command& command : kCommands) usages.push_back({command.usage, command.description});
  usages.insert(usages.end(), std::begin(kOtherUsages), std::end(kOtherUsages));
  std::vector<HelpRow> examples;
  for (const Command& command : kCommands) examples.push_back({command.example, ""});
  PrintText(stdout, "用法：\n" + HelpColumns(usages, columns) + "例子：\n" +
                        HelpColumns(examples, columns) + "退出状态：\n" +
                        HelpColumns(kExitStatuses, columns) + "设置文件：" +
                        GbkToUtf8(SettingsPath()) + "\n");
  return kExitSuccess;
}

int PrintVersion() {
  PrintLine(stdout, "qoravel " QORAVEL_VERSION);
  return kExitSuccess;
}

// A linear search of the static table; the pointer it returns stays valid for the whole run, and
// nullptr means no row has this name.
const Command* FindCommand(const std::string& name) {
  for (const Command& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace

int RunProgram(int argc, char** argv) {
  Arguments arguments;
  std::string error;
  // Help and version win over any command word, and a bad --host is reported before the command is
  // looked up. For example, "qoravel foo --host x" complains about the host, not about foo.
  if (!ParseArguments(argc, argv, arguments, error)) return UsageError(error);
  if (arguments.help) return FinishOutput(PrintUsage());
  if (arguments.version) return FinishOutput(PrintVersion());
  if (arguments.host && !ParseServiceHost(*arguments.host))
    return UsageError("--host 需要 主机[:端口] 或 http://主机[:端口]，而不是 " + *arguments.host);
  const Command* command = FindCommand(arguments.command);
  if (command == nullptr) return UsageError("未知命令 " + arguments.command);
  // Each command accepts only its own options, so "qoravel search x --quality flac" is a usage
  // error naming search.
  if (auto option = UnexpectedOption(arguments, command->options)) {
    return UsageError(std::string(command->name.empty() ? "主窗口" : command->name) + " 不使用 " +
                      *option);
  }
  return FinishOutput(command->run(arguments, argc, argv));
}

}  // namespace qoravel
