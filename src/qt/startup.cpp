#include "qt/startup.h"

#include <QApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "qt/event_bindings.h"
#include "qt/main_window.h"
#include "qt/qt_window_ops.h"
#include "qt/translations.h"
#include "system/process_start.h"

namespace qoravel {
namespace {

// Qt ends the process inside QApplication's constructor when the display cannot be reached.
// While the application is set up its messages are held back, and a fatal one becomes one line.
// argv[0], for the line that points to the command line.
std::string& StartedAs() {
  static std::string startedAs = "qoravel";
  return startedAs;
}

std::vector<QString>& HeldMessages() {
  static std::vector<QString> messages;
  return messages;
}

void HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "qoravel: 无法打开窗口（无法连接显示 %s）；%s\n", display ? display : "",
                 UseTheCommandLine(StartedAs()).c_str());
    std::fflush(stderr);
    std::_Exit(255);  // exit code -1
  }
  HeldMessages().push_back(qFormatLogMessage(type, context, text));
}

void ReleaseHeldMessages(QtMessageHandler previous) {
  qInstallMessageHandler(previous);
  for (const QString& message : HeldMessages()) std::fprintf(stderr, "%s\n", qPrintable(message));
  HeldMessages().clear();
}

[[noreturn]] void EndProcess(AppState& state, bool searchStillRunning, int status) {
  ReleaseAppState(state, searchStillRunning);
  std::fflush(nullptr);
  std::quick_exit(status);
}

}  // namespace

int RunMainWindow(int argc, char** argv, AppState& state, const WindowHandlers& handlers) {
  if (argc > 0) StartedAs() = argv[0];
  EnterProgramDirectory();
  if (!HasDisplay()) {
    ReportNoDisplay(StartedAs());
    return -1;
  }

  QtMessageHandler previous = qInstallMessageHandler(HoldStartupMessage);
  QApplication application(argc, argv);
  ReleaseHeldMessages(previous);
  application.setQuitOnLastWindowClosed(false);  // workers' message boxes do not keep it open
  MainWindow window;
  // Qt's own texts are first needed in a box, never in the first frame; connected before the
  // window's own handlers, so that a box shown by them has its buttons in Chinese.
  std::unique_ptr<QTranslator> chinese;
  QObject::connect(&window, &MainWindow::firstPainted, &application,
                   [&chinese] { chinese = InstallChineseTranslations(); });
  QtWindowOps ops(window);
  BindEvents(window, ops, state, handlers);
  QObject::connect(&window, &MainWindow::closed, &application, [&ops] {
    ops.Closed();
    QCoreApplication::quit();
  });

  ops.Open();
  window.show();
  QApplication::exec();
  EndProcess(state, ops.IsSearching(), ops.ExitStatus());
}

}  // namespace qoravel
