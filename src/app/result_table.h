// The rows a search found, printed on standard output: tab-separated cells for scripts, or an
// aligned table with row numbers for a person at a terminal, fitted to its width. Main thread.
#pragma once

#include "ui/memory_window.h"

namespace qoravel {

// columns: the terminal's width (0: unknown, no limit); the song and singer columns give way
// and their cells are cut with "…" as the window's are.
void PrintRows(MemoryWindow& window, bool terminal, int columns = 0);

}  // namespace qoravel
