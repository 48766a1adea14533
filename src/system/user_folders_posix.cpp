/*
 * Finds the user's configuration and music folders from environment variables and the desktop's
 * user-dirs.dirs file, falling back to folders under HOME. Only absolute values count, and an
 * empty result means no absolute folder was found. Each result is converted from UTF-8 to code
 * page 936.
 */
#include <cstdlib>
#include <fstream>
#include <string>

#include "system/user_folders.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// A folder given by the environment counts only as an absolute path.
std::string AbsoluteVariable(const char* name) {
  std::string value = Variable(name);
  return value.starts_with('/') ? value : "";
}

std::string ConfigHome() {
  std::string config = AbsoluteVariable("XDG_CONFIG_HOME");
  if (!config.empty()) return config;
  const std::string home = AbsoluteVariable("HOME");
  return home.empty() ? "" : home + "/.config";
}

// XDG_MUSIC_DIR="$HOME/Music" in user-dirs.dirs; "" when the file does not say.
std::string MusicFolderOfUserDirs(const std::string& home) {
  const std::string configHome = ConfigHome();
  if (configHome.empty()) return {};
  std::ifstream file(configHome + "/user-dirs.dirs");
  constexpr std::string_view kKey = "XDG_MUSIC_DIR=\"";
  for (std::string line; std::getline(file, line);) {
    if (!line.starts_with(kKey) || !line.ends_with('"')) continue;
    std::string value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
    // Only the first matching line decides: "$HOME/Music" with HOME /home/u gives /home/u/Music,
    // and a relative result gives "" without trying later lines.
    if (value.starts_with("$HOME")) value = home + value.substr(5);
    return value.starts_with('/') ? value : "";
  }
  return {};
}

}  // namespace

Text UserSettingsFolder() {
  const std::string configHome = ConfigHome();
  return configHome.empty() ? Text() : Utf8ToGbk(configHome + "/qoravel");
}

Text UserMusicFolder() {
  std::string music = AbsoluteVariable("XDG_MUSIC_DIR");
  const std::string home = AbsoluteVariable("HOME");
  if (music.empty()) music = MusicFolderOfUserDirs(home);
  // The last fallback needs an absolute HOME; without one the result stays empty.
  if (music.empty() && !home.empty()) music = home + "/Music";
  return Utf8ToGbk(music);
}

}  // namespace qoravel
