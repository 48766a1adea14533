/*
 * Tests RunMainWindow end to end by running it in a forked child whose standard error is piped
 * back, because the function ends the process itself and leaves a QApplication behind. Each test
 * sets the display variables through ScopedEnvironment. The windowed tests use the offscreen
 * platform and a routine registered with qAddPreRoutine, which drives the window from a timer once
 * QApplication exists. The child writes what it saw to a report file, including lines from
 * std::at_quick_exit handlers. The parent reads that file after the child ends and compares it
 * with a fixed sequence of lines.
 */
#include "qt/startup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "qt/main_window.h"
#include "system/settings.h"
#include "testing/program_directory_override.h"
#include "testing/temp_dir.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

using testing::TempDir;

// Sets or removes environment variables for one test and puts them back afterwards.
class ScopedEnvironment {
 public:
  // Remember runs before the change, so the destructor can put back the value found just before
  // this call; a null value removes the variable instead of setting it.
  void Set(const char* name, const char* value) {
    Remember(name);
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // A saved nullopt means the variable was absent, so it is removed rather than left set to an
  // empty string.
  ~ScopedEnvironment() {
    for (auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  // The value is copied into a std::string at once, because the pointer getenv returns may not
  // stay valid after setenv or unsetenv change the environment.
  void Remember(const char* name) {
    const char* value = std::getenv(name);
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The defaults describe a child that could not be started, was killed or ended by a signal: exited
// false and status -1, while errorOutput keeps whatever was read.
struct ChildResult {
  bool exited = false;
  int status = -1;
  std::string errorOutput;
};

// Runs `body` in a child process (this test process has no threads and no QApplication) and
// collects its exit status and standard error. A child still running after a minute is killed:
// a guard against a hang, not a speed limit.
ChildResult RunInChild(const std::function<void()>& body) {
  int errorPipe[2];
  // Without a pipe there is no child; the caller gets the default result, which fails its ASSERT
  // on exited.
  if (pipe(errorPipe) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    close(errorPipe[0]);
    // The child's standard error now feeds the pipe, so the fatal-display line and any held Qt
    // messages reach the parent's errorOutput.
    dup2(errorPipe[1], STDERR_FILENO);
    body();
    // A body that returns instead of ending the process exits with 99, a status no test expects;
    // _Exit runs no atexit handlers or static destructors.
    std::_Exit(99);
  }
  // The parent closes its copy of the write end; otherwise read would never see end of file,
  // because the pipe would still have a writer.
  close(errorPipe[1]);
  ChildResult result;
  char buffer[4096];
  ssize_t got;
  while ((got = read(errorPipe[0], buffer, sizeof buffer)) > 0)
    result.errorOutput.append(buffer, got);
  close(errorPipe[0]);
  int status = 0;
  // 6000 rounds of 10 ms make the minute promised above; WNOHANG lets the loop poll instead of
  // blocking for good.
  for (int round = 0; round < 6000; ++round) {
    if (waitpid(child, &status, WNOHANG) == child) {
      result.exited = WIFEXITED(status);
      result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return result;
    }
    usleep(10000);
  }
  // SIGKILL ends a hung child, and the blocking waitpid reaps it; result still says not exited.
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return result;
}

TEST(StartupTest, WithoutADisplayOneLinePointsToTheCommandLine) {
  TempDir programDir;
  ScopedEnvironment environment;
  environment.Set("DISPLAY", nullptr);
  environment.Set("WAYLAND_DISPLAY", nullptr);
  environment.Set("QT_QPA_PLATFORM", nullptr);
  ChildResult result = RunInChild([&] {
    OverrideProgramDirectory(programDir.path().string());
    AppState state;
    state.saveFolder = "untouched";
    char name[] = "qoravel";
    char* argv[] = {name, nullptr};
    int code = RunMainWindow(1, argv, state, {});
    // One exit status carries both checks: 255 only when the result is -1 and the state's
    // saveFolder was not touched, 1 otherwise.
    std::_Exit(code == -1 && state.saveFolder == "untouched" ? 255 : 1);
  });
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(
      result.errorOutput,
      "qoravel: 没有可以打开窗口的显示（未设置 DISPLAY）；请改用命令行：qoravel search 关键词\n");
}

TEST(StartupTest, UnreachableDisplayEndsWithOneLineAndMinusOne) {
  ScopedEnvironment environment;
  environment.Set("DISPLAY", ":87");  // no X server listens there
  environment.Set("WAYLAND_DISPLAY", nullptr);
  environment.Set("QT_QPA_PLATFORM", nullptr);
  // The premise is checked first: with a local socket for display 87, Qt could connect and the
  // fatal path would not run.
  ASSERT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X87"));
  ChildResult result = RunInChild([] {
    AppState state;
    char name[] = "qoravel";
    char* argv[] = {name, nullptr};
    // No return is expected: Qt's fatal message inside QApplication's constructor reaches
    // HoldStartupMessage, which exits with 255; a return would end the child with 99.
    RunMainWindow(1, argv, state, {});
  });
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.errorOutput,
            "qoravel: 无法打开窗口（无法连接显示 :87）；请改用命令行：qoravel search 关键词\n");
}

// What the child of the next test saw, written to a file the parent reads.
std::string gReportPath;
// Lets the captureless at_quick_exit handler reach the child's static AppState.
AppState* gState = nullptr;

// Each line opens the file in append mode and closes it again, so it is on disk even though the
// child ends through quick_exit or _Exit.
void Report(const std::string& line) { std::ofstream(gReportPath, std::ios::app) << line << "\n"; }

// Runs inside QApplication's constructor: watches the window's first show, then drives it.
void DriveTheWindow() {
  // Reports the save-folder box's text on the window's first Show only; returning false lets the
  // event reach the window unchanged.
  struct ShowWatcher : QObject {
    bool eventFilter(QObject* object, QEvent* event) override {
      auto* window = qobject_cast<MainWindow*>(object);
      if (window && event->type() == QEvent::Show && !seen) {
        seen = true;
        Report("shown with folder " + window->ControlText(Control::编辑框_保存).toStdString());
      }
      return false;
    }
    bool seen = false;
  };
  // Installed on the application, so it also sees events of the window that RunMainWindow creates
  // later.
  qApp->installEventFilter(new ShowWatcher);

  // Once the loop runs: start the workers through the search button, wait until one of them is
  // blocked in its message box, then close the window.
  auto* step = new QTimer;
  QObject::connect(step, &QTimer::timeout, [step] {
    MainWindow* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* found = qobject_cast<MainWindow*>(widget)) window = found;
    if (window == nullptr || !window->isVisible()) return;
    // The timer fires every 10 ms; the static flag makes the search click happen exactly once.
    static bool clicked = false;
    if (!clicked) {
      clicked = true;
      char directory[4096] = {};
      Report(std::string("cwd ") + (getcwd(directory, sizeof directory) ? directory : "?"));
      window->findChild<QPushButton*>("按钮_搜索")->click();
      return;
    }
    // A visible message box means a worker is blocked in ShowMessage, so the window is closed
    // while that worker waits.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<QMessageBox*>(widget) && widget->isVisible()) {
        step->stop();
        Report("closing");
        window->close();
        return;
      }
    }
  });
  step->start(10);
}

// The report order proves four things. The window showed with the program directory as save
// folder, and that directory was also the current directory. The close came while a worker was
// blocked. ReleaseAppState ran before the process ended with status 0.
TEST(StartupTest, ClosingTheWindowWithBlockedWorkersEndsTheProcessCleanly) {
  TempDir programDir;
  gReportPath = (programDir.path() / "report.txt").string();
  ScopedEnvironment environment;
  environment.Set("QT_QPA_PLATFORM", "offscreen");

  ChildResult result = RunInChild([&] {
    OverrideProgramDirectory(programDir.path().string());
    // Static, so it stays valid while the at_quick_exit handler runs after RunMainWindow ends the
    // process.
    static AppState state;
    gState = &state;
    // Runs inside std::quick_exit after ReleaseAppState; an empty saveFolder there counts as
    // released.
    std::at_quick_exit([] { Report(gState->saveFolder.empty() ? "released" : "not released"); });
    // The routine runs inside QApplication's constructor in RunMainWindow, so its timers start
    // ticking only once the event loop runs.
    qAddPreRoutine(DriveTheWindow);
    WindowHandlers handlers;
    handlers.searchClicked = [](WindowOps& ops) {
      std::thread([&ops] { ops.ShowMessage("下载成功"_gbk, kIconInformation); }).detach();
      std::thread([&ops] {
        // This worker never ends and is still calling the window when the process ends;
        // std::quick_exit runs no static destructors under it.
        for (;;) {
          ops.SetControlVisible(Control::透明标签3, true);
          (void)ops.GetCellText(ops.SelectedRow(), 3);
        }
      }).detach();
    };
    char name[] = "qoravel";
    char* argv[] = {name, nullptr};
    int code = RunMainWindow(1, argv, state, handlers);
    // The expected report lacks this line, which proves RunMainWindow never returns here.
    Report("returned " + std::to_string(code));
  });

  ASSERT_TRUE(result.exited) << result.errorOutput;
  EXPECT_EQ(result.status, 0);
  const std::string folder = programDir.path().string();
  EXPECT_EQ(TempDir::ReadFile(gReportPath),
            "shown with folder " + folder + "\ncwd " + folder + "\nclosing\nreleased\n");
  // Closing must not leave a settings file in the program directory.
  EXPECT_FALSE(std::filesystem::exists(programDir.path() / "qrvl.ini"));
}

bool gPainted = false;  // set by the window-shown handler, on the UI thread

// Runs inside QApplication's constructor: once the window has been painted, starts a search that
// never returns and closes the window while it runs.
void CloseDuringASearch() {
  auto* step = new QTimer;
  QObject::connect(step, &QTimer::timeout, [step] {
    MainWindow* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* found = qobject_cast<MainWindow*>(widget)) window = found;
    if (window == nullptr || !gPainted) return;
    // Keeps clicking until a search is running, then stops the timer and closes, so the close
    // always falls inside searchClicked.
    if (!window->IsSearching()) {
      window->findChild<QPushButton*>("按钮_搜索")->click();
      return;
    }
    step->stop();
    Report("closing");
    window->close();
  });
  step->start(10);
}

// windowShown must see the folder box already filled and run before the search. Closing mid-search
// still ends with 0, runs stopDownloads, and releases only the UI thread's fields.
TEST(StartupTest, WindowShownRunsAfterThePaintAndClosingDuringASearchEndsAtOnce) {
  TempDir programDir;
  gReportPath = (programDir.path() / "report.txt").string();
  ScopedEnvironment environment;
  environment.Set("QT_QPA_PLATFORM", "offscreen");

  ChildResult result = RunInChild([&] {
    OverrideProgramDirectory(programDir.path().string());
    // Static, so the captureless handlers below can name it directly.
    static AppState state;
    // The search thread still owns the song it was staging: only the UI thread's fields go.
    std::at_quick_exit([] {
      Report(std::string("ended, save folder ") + (state.saveFolder.empty() ? "released" : "kept") +
             ", staged song " + (state.songName.empty() ? "released" : "kept"));
    });
    qAddPreRoutine(CloseDuringASearch);
    WindowHandlers handlers;
    handlers.searchClicked = [](WindowOps&) {
      // Written from the search thread; the quick_exit report shows this field kept while
      // saveFolder is released.
      state.songName = "北岸的灯"_gbk;
      for (;;) pause();  // a service that never answers
    };
    handlers.stopDownloads = [] { Report("downloads stopped"); };
    handlers.windowShown = [](WindowOps& ops) {
      Report("painted, folder box " + ops.GetControlText(Control::编辑框_保存));
      gPainted = true;
      // True lets the program go on, so the exit status stays 0.
      return true;
    };
    char name[] = "qoravel";
    char* argv[] = {name, nullptr};
    RunMainWindow(1, argv, state, handlers);
  });

  ASSERT_TRUE(result.exited) << result.errorOutput;
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(TempDir::ReadFile(gReportPath), "painted, folder box " + programDir.path().string() +
                                                "\nclosing\ndownloads stopped\n"
                                                "ended, save folder released, staged song kept\n");
}

// Runs inside QApplication's constructor: answers the first message box, noting its text and its
// button's.
void AnswerTheBox() {
  auto* step = new QTimer;
  QObject::connect(step, &QTimer::timeout, [step] {
    // Polls for a modal box, as shown from windowShown.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    step->stop();
    Report("box " + box->text().toStdString() + ", button " +
           box->button(QMessageBox::Ok)->text().toStdString());
    box->button(QMessageBox::Ok)->click();
  });
  step->start(10);
}

TEST(StartupTest, AStartThatCannotGoOnEndsWithOneAfterAChineseBox) {
  TempDir programDir;
  gReportPath = (programDir.path() / "report.txt").string();
  ScopedEnvironment environment;
  environment.Set("QT_QPA_PLATFORM", "offscreen");

  ChildResult result = RunInChild([&] {
    OverrideProgramDirectory(programDir.path().string());
    static AppState state;
    qAddPreRoutine(AnswerTheBox);
    WindowHandlers handlers;
    handlers.windowShown = [](WindowOps& ops) {
      ops.ShowMessage("qoravel: qrvl.ini 的 host 不是主机"_gbk, kIconError);
      // False says the program cannot go on, so closing ends the process with status 1.
      return false;
    };
    char name[] = "qoravel";
    char* argv[] = {name, nullptr};
    RunMainWindow(1, argv, state, handlers);
  });

  ASSERT_TRUE(result.exited) << result.errorOutput;
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(TempDir::ReadFile(gReportPath),
            "box qoravel: qrvl.ini 的 host 不是主机, button 确定\n");
}

}  // namespace
}  // namespace qoravel
