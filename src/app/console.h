// Lines for the person or the script at the other end of the command line. Main thread, or one
// writer at a time.
#pragma once

#include <cstdio>
#include <string>

namespace qoravel {

// Writes the UTF-8 text and a line end, then flushes the stream.
void PrintLine(std::FILE* stream, const std::string& utf8);

// The program's exit status once standard output has been flushed: a write that failed (a full
// disk, a closed pipe) is reported on stderr and makes it 1, as a script must not take a cut
// listing for a whole one.
int FinishOutput(int status);

}  // namespace qoravel
