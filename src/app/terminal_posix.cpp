#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/terminal.h"

namespace qoravel {
namespace {

sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

}  // namespace

bool IsTerminal(StandardStream stream) {
  return ::isatty(stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO) != 0;
}

int TerminalColumns(StandardStream stream) {
  winsize size{};
  const int fd = stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
  return ::ioctl(fd, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

// A POSIX terminal reads the UTF-8 bytes themselves.
bool WriteToTerminal(StandardStream, std::string_view) { return false; }

// Cursor up (CUU) and erase in display (ED, to the end of the screen): every terminal a POSIX
// system runs reads them.
void EraseLinesAbove(StandardStream stream, int lines) {
  if (lines <= 0 || !IsTerminal(stream)) return;
  std::FILE* file = stream == StandardStream::kOutput ? stdout : stderr;
  std::fflush(file);
  std::fputs(("\r\x1b[" + std::to_string(lines) + "A\x1b[J").c_str(), file);
  std::fflush(file);
}

void StopRequests::Hold() {
  // Threads inherit the mask, so the signals reach only the wait below.
  const sigset_t signals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void StopRequests::Wait() {
  const sigset_t signals = StopSignals();
  int received = 0;
  sigwait(&signals, &received);
}

bool StopRequests::WaitFor(std::chrono::milliseconds time) {
  const sigset_t signals = StopSignals();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time);
  const timespec wait{static_cast<time_t>(seconds.count()),
                      static_cast<long>(std::chrono::nanoseconds(time - seconds).count())};
  return sigtimedwait(&signals, nullptr, &wait) > 0;
}

}  // namespace qoravel
