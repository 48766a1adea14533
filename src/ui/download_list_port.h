// DownloadListPort: what a toolkit provides so that the download list (download_list_core.h) can
// drive its window: showing and hiding it, the lines' cells, the selection, the buttons and the
// file manager. The core decides what to show and when; the port draws it and reports the user's
// events (DownloadListCore's event functions). UI thread only.
#pragma once

#include <vector>

#include "ui/download_list_layout.h"

namespace qoravel {

class DownloadListPort {
 public:
  virtual ~DownloadListPort() = default;

  // Shows the window, in front and active, where it was last (at first beside the main window).
  virtual void ShowListWindow() = 0;
  virtual void HideListWindow() = 0;

  // Adds empty lines at the end or drops the last ones, so that the list has `count`.
  virtual void SetLineCount(int count) = 0;
  virtual void SetLineCell(int line, int column, const Text& text) = 0;
  // The selected lines, in ascending order.
  virtual std::vector<int> SelectedLines() = 0;
  virtual void ClearLineSelection() = 0;

  virtual void EnableButtons(const ListButtonsEnabled& enabled) = 0;

  // Opens the folder in the desktop's file manager.
  virtual void OpenFolder(const Text& folder) = 0;
};

}  // namespace qoravel
