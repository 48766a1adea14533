// What the command line asks of the platform's terminal and process signals. The stream functions:
// one caller at a time (a download's thread may draw progress); StopRequests: the main thread.
#pragma once

#include <chrono>
#include <string_view>

namespace qoravel {

enum class StandardStream { kOutput, kError };

// Whether the stream is a terminal a person reads (not a pipe or a file).
[[nodiscard]] bool IsTerminal(StandardStream stream);

// Columns of the terminal the stream is; 0 when it is none or cannot tell.
[[nodiscard]] int TerminalColumns(StandardStream stream);

// Writes the UTF-8 text to the stream in the terminal's own way when the terminal needs one (a
// Windows console takes UTF-16 through WriteConsoleW) and gives true; false when the stream's
// bytes are to be written as they are (a pipe, a file, a terminal that reads UTF-8).
[[nodiscard]] bool WriteToTerminal(StandardStream stream, std::string_view utf8);

// Moves the cursor up `lines` lines, to the start of that line, and blanks everything from there
// to the end of the cursor's own line: lines the program drew last, each ended by a line end, are
// gone and what is written next takes their place. Nothing happens when the stream is no terminal
// or lines is 0.
void EraseLinesAbove(StandardStream stream, int lines);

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
