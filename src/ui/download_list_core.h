// DownloadListCore: every behaviour of the download list window, written once for whichever
// toolkit draws it. It shows the lines it is given (changing only the cells that differ), keeps
// the buttons' enabling to the selected lines, and turns buttons and keys into actions: opening a
// folder itself, the others through the handler, which owns the downloads. UI thread only.
#pragma once

#include <functional>
#include <vector>

#include "ui/download_list_port.h"

namespace qoravel {

class DownloadListCore {
 public:
  // `ids`: the selected lines' downloads that allow the action; empty for the whole-list actions.
  using ActHandler = std::function<void(ListAction action, const std::vector<int>& ids)>;

  // `port` must outlive the core.
  explicit DownloadListCore(DownloadListPort& port) : port_(port) {}

  void Bind(ActHandler act) { act_ = std::move(act); }

  // The lines as they stand now, in their order.
  void Show(std::vector<DownloadListLine> lines);
  // Shows the window in front (Ctrl+J, a double click on the status bar, a batch's start).
  void Open();
  [[nodiscard]] bool HasLive() const;
  [[nodiscard]] const std::vector<DownloadListLine>& Lines() const { return lines_; }

  // The events a port reports.
  void ButtonClicked(ListAction action);
  void SelectionChanged() { UpdateButtons(); }
  void KeyPressed(ListKey key);
  // A double click on a line: its folder.
  void LineActivated() { ButtonClicked(ListAction::kOpenFolder); }

 private:
  [[nodiscard]] std::vector<const DownloadListLine*> Selected();
  void UpdateButtons();

  DownloadListPort& port_;
  ActHandler act_;
  std::vector<DownloadListLine> lines_;  // as the port shows them
};

}  // namespace qoravel
