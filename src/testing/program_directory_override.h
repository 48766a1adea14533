// A program directory of the test's own: ProgramDirectory() (system/settings.h) as a test binary
// links it, in place of the program's, for the settings file and the default save folder to land
// in a temporary folder. Test-only; call from the test's main thread.
#pragma once

#include <optional>

#include "textcore/text.h"

namespace qoravel {

// Points ProgramDirectory() at `directory`; an empty optional restores the program file's own.
void OverrideProgramDirectory(std::optional<Text> directory);

}  // namespace qoravel
