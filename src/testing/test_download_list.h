// TestDownloadList: the download list's window as plain data, a port of the download list core
// (ui/download_list_port.h) that records what the core showed and lets a test select lines.
// Test-only; UI thread, as the port.
#pragma once

#include <array>
#include <vector>

#include "ui/download_list_port.h"

namespace qoravel::testing {

// What a running, a paused and a failed download's line allows.
inline constexpr ListActions kRunning = ActionBit(ListAction::kPause) |
                                        ActionBit(ListAction::kCancel) |
                                        ActionBit(ListAction::kOpenFolder);
inline constexpr ListActions kPaused = ActionBit(ListAction::kResume) |
                                       ActionBit(ListAction::kCancel) |
                                       ActionBit(ListAction::kOpenFolder);
inline constexpr ListActions kFailed = ActionBit(ListAction::kRetry) |
                                       ActionBit(ListAction::kOpenFolder) |
                                       ActionBit(ListAction::kClearFinished);

class TestDownloadList : public DownloadListPort {
 public:
  void ShowListWindow() override {
    shown_ = true;
    ++shows_;
  }
  void HideListWindow() override { shown_ = false; }
  void SetLineCount(int count) override { cells_.resize(count); }
  void SetLineCell(int line, int column, const Text& text) override {
    cells_.at(line).at(column) = text;
    ++cellWrites_;
  }
  std::vector<int> SelectedLines() override { return selected_; }
  void ClearLineSelection() override { selected_.clear(); }
  void EnableButtons(const ListButtonsEnabled& enabled) override { enabled_ = enabled; }
  void OpenFolder(const Text& folder) override { openedFolders_.push_back(folder); }

  // Scripting and inspection.
  void Select(std::vector<int> lines) { selected_ = std::move(lines); }
  [[nodiscard]] bool Shown() const { return shown_; }
  [[nodiscard]] int Shows() const { return shows_; }
  [[nodiscard]] const std::vector<std::array<Text, kDownloadListColumnCount>>& Cells() const {
    return cells_;
  }
  [[nodiscard]] int CellWrites() const { return cellWrites_; }
  [[nodiscard]] const ListButtonsEnabled& Enabled() const { return enabled_; }
  [[nodiscard]] bool IsEnabled(ListAction action) const {
    for (int index = 0; index < kListActionCount; ++index) {
      if (kListButtons[index].action == action) return enabled_[index];
    }
    return false;
  }
  [[nodiscard]] const std::vector<Text>& OpenedFolders() const { return openedFolders_; }

 private:
  bool shown_ = false;
  int shows_ = 0;
  std::vector<std::array<Text, kDownloadListColumnCount>> cells_;
  int cellWrites_ = 0;
  std::vector<int> selected_;
  ListButtonsEnabled enabled_{};
  std::vector<Text> openedFolders_;
};

}  // namespace qoravel::testing
