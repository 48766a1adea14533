// What the command line asks of the platform's terminal and process signals. Main thread.
#pragma once

namespace qoravel {

enum class StandardStream { kOutput, kError };

// Whether the stream is a terminal a person reads (not a pipe or a file).
[[nodiscard]] bool IsTerminal(StandardStream stream);

// Ctrl-C and a request to stop (SIGINT, SIGTERM), held back from every thread started after
// Hold() so that Wait() alone receives them.
class StopRequests {
 public:
  void Hold();
  // Blocks until a stop is requested.
  void Wait();
};

}  // namespace qoravel
