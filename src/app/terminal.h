// What the command line asks of the platform's terminal and process signals. Main thread.
#pragma once

#include <chrono>

namespace qoravel {

enum class StandardStream { kOutput, kError };

// Whether the stream is a terminal a person reads (not a pipe or a file).
[[nodiscard]] bool IsTerminal(StandardStream stream);

// Columns of the terminal the stream is; 0 when it is none or cannot tell.
[[nodiscard]] int TerminalColumns(StandardStream stream);

// Ctrl-C and a request to stop (SIGINT, SIGTERM), held back from every thread started after
// Hold() so that Wait() alone receives them.
class StopRequests {
 public:
  void Hold();
  // Blocks until a stop is requested.
  void Wait();
  // Blocks until a stop is requested (true) or the time has passed (false).
  [[nodiscard]] bool WaitFor(std::chrono::milliseconds time);
};

}  // namespace qoravel
