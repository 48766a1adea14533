// The user's own folders as the desktop names them, for a copy of the program installed where the
// user cannot write: its settings go to the user's configuration folder and its songs to the
// user's music folder. Paths are code page 936 texts; "" when the platform cannot tell.
#pragma once

#include "textcore/text.h"

namespace qoravel {

// The program's folder in the user's configuration ($XDG_CONFIG_HOME/qoravel, else
// ~/.config/qoravel).
Text UserSettingsFolder();

// The user's music folder ($XDG_MUSIC_DIR, else the one the desktop's user-dirs.dirs names, else
// ~/Music).
Text UserMusicFolder();

}  // namespace qoravel
