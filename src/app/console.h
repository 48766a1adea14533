// Lines for the person or the script at the other end of the command line. Main thread, or one
// writer at a time.
#pragma once

#include <cstdio>
#include <string>

namespace qoravel {

// Writes the UTF-8 text and a line end, then flushes the stream.
void PrintLine(std::FILE* stream, const std::string& utf8);

}  // namespace qoravel
