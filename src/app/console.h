// Lines for the person or the script at the other end of the command line. Main thread, or one
// writer at a time.
#pragma once

#include <cstdio>
#include <string>

namespace qoravel {

// Writes the UTF-8 text to stdout or stderr: as UTF-8 bytes into a pipe or a file, in the
// terminal's own way onto a terminal (see WriteToTerminal); then flushes the stream.
void PrintText(std::FILE* stream, const std::string& utf8);

// Writes the UTF-8 text and a line end, then flushes the stream.
void PrintLine(std::FILE* stream, const std::string& utf8);

// The program's exit status once standard output has been flushed: a write that failed (a full
// disk, a closed pipe) is reported on stderr and makes it 1, as a script must not take a cut
// listing for a whole one.
int FinishOutput(int status);

}  // namespace qoravel
