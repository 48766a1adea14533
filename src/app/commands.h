// The search, download and serve-demo commands, which drive the window's own handlers through the
// in-memory window. Output is UTF-8: rows on stdout, messages ("信息：" + text) on stderr. Each
// gives the program's exit status. Main thread only.
#pragma once

#include "app/arguments.h"

namespace qoravel {

int RunSearchCommand(const Arguments& arguments);
int RunDownloadCommand(const Arguments& arguments);
int RunServeDemoCommand(const Arguments& arguments);

// How many downloads run at once unless --jobs says: the key concurrent of section a in
// qrvl.ini, else the queue's default. The window's downloads follow it too.
[[nodiscard]] int ConfiguredJobs();

}  // namespace qoravel
