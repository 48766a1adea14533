// What the window program asks of the platform as it starts: its own folder as the current
// directory, and whether a display exists to open a window on. Main thread, before the window.
#pragma once

#include <string>
#include <string_view>

namespace qoravel {

// The program's own folder becomes the current directory; a failure changes nothing.
void EnterProgramDirectory();

// Whether the window toolkit has a display to use: an explicit platform choice
// (QT_QPA_PLATFORM), an X display or a Wayland display.
[[nodiscard]] bool HasDisplay();

// What every message about a window that cannot open ends with, in UTF-8: the command line as
// the user can type it, from the program's name as it was started (argv[0]): a path stays a path
// ("build/qoravel", which PATH would not find), a bare name is found on PATH.
std::string UseTheCommandLine(std::string_view startedAs);

// One line on stderr: there is no display, and the command line is the way instead.
void ReportNoDisplay(std::string_view startedAs);

}  // namespace qoravel
