// The rows a search found, printed on standard output: tab-separated cells for scripts, or an
// aligned table with row numbers for a person at a terminal. Main thread.
#pragma once

#include "ui/memory_window.h"

namespace qoravel {

void PrintRows(MemoryWindow& window, bool terminal);

}  // namespace qoravel
