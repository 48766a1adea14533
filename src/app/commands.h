// The search, download and serve-demo commands, which drive the window's own handlers through the
// in-memory window. Output is UTF-8: rows on stdout, messages ("信息：" + text) on stderr. Each
// gives the program's exit status. Main thread only.
#pragma once

#include "app/arguments.h"

namespace qoravel {

int RunSearchCommand(const Arguments& arguments);
int RunDownloadCommand(const Arguments& arguments);
int RunServeDemoCommand(const Arguments& arguments);

}  // namespace qoravel
