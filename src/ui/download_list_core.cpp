/*
 * Keeps the download list window's lines and decides which buttons and keys act on which lines.
 * Show compares the new lines with those last shown, sends only the changed cells to the port, and
 * clears the selection when lines have moved. UpdateButtons enables whole-list buttons from every
 * line and the other buttons from the selected lines, by the actions those lines allow.
 * ButtonClicked and KeyPressed turn a press into a call of act_ with the ids of the selected lines
 * that allow it, or into a port action. The selection is read from the port each time, so its
 * indexes are checked against lines_.
 */
#include "ui/download_list_core.h"

#include <algorithm>

namespace qoravel {
namespace {

bool Allows(const DownloadListLine& line, ListAction action) {
  // actions is a bit set with one bit per action, placed by ActionBit.
  return (line.actions & ActionBit(action)) != 0;
}

// Whole-list actions are those numbered from kFirstWholeListAction upward.
bool IsWholeList(ListAction action) { return static_cast<int>(action) >= kFirstWholeListAction; }

// The per-line action a whole-list button stands for: a line allowing it makes the button useful.
ListAction LineActionOf(ListAction action) {
  switch (action) {
    case ListAction::kPauseAll:
      return ListAction::kPause;
    case ListAction::kResumeAll:
      return ListAction::kResume;
    default:
      return action;
  }
}

}  // namespace

void DownloadListCore::Show(std::vector<DownloadListLine> lines) {
  const std::size_t common = std::min(lines.size(), lines_.size());
  // Lines gone from the middle (cleared) move the rest up: the selection no longer means them.
  const bool samePlaces = std::equal(lines.begin(), lines.begin() + common, lines_.begin(),
                                     [](const auto& a, const auto& b) { return a.id == b.id; });
  if (!samePlaces) port_.ClearLineSelection();
  if (lines.size() != lines_.size()) port_.SetLineCount(static_cast<int>(lines.size()));
  for (std::size_t line = 0; line < lines.size(); ++line) {
    for (int column = 0; column < kDownloadListColumnCount; ++column) {
      const Text& text = lines[line].cells[column];
      // A cell is skipped only if its line sits where it did and its text is unchanged; after a
      // shift every cell is written again.
      if (samePlaces && line < common && lines_[line].cells[column] == text) continue;
      port_.SetLineCell(static_cast<int>(line), column, text);
    }
  }
  // Stored before UpdateButtons so that the buttons are judged on the new lines.
  lines_ = std::move(lines);
  UpdateButtons();
}

void DownloadListCore::Open() {
  UpdateButtons();
  port_.ShowListWindow();
}

bool DownloadListCore::HasLive() const {
  return std::any_of(lines_.begin(), lines_.end(), [](const auto& line) { return line.live; });
}

std::vector<const DownloadListLine*> DownloadListCore::Selected() {
  std::vector<const DownloadListLine*> selected;
  for (const int line : port_.SelectedLines()) {
    // Indexes from the port that fall outside lines_ are dropped.
    if (line >= 0 && line < static_cast<int>(lines_.size())) selected.push_back(&lines_[line]);
  }
  return selected;
}

void DownloadListCore::UpdateButtons() {
  const std::vector<const DownloadListLine*> selected = Selected();
  ListButtonsEnabled enabled{};
  for (int index = 0; index < kListActionCount; ++index) {
    const ListAction action = kListButtons[index].action;
    auto allows = [&](const DownloadListLine& line) { return Allows(line, LineActionOf(action)); };
    // kPauseAll, for example, is enabled when any line allows kPause, whatever is selected.
    enabled[index] = IsWholeList(action)
                         ? std::any_of(lines_.begin(), lines_.end(), allows)
                         : std::any_of(selected.begin(), selected.end(),
                                       [&](const DownloadListLine* line) { return allows(*line); });
  }
  port_.EnableButtons(enabled);
}

void DownloadListCore::ButtonClicked(ListAction action) {
  if (IsWholeList(action)) {
    const ListAction line = LineActionOf(action);
    // A whole-list action goes to act_ with no ids, and only when some line allows the matching
    // per-line action.
    if (act_ && std::any_of(lines_.begin(), lines_.end(),
                            [&](const auto& each) { return Allows(each, line); }))
      act_(action, {});
    return;
  }
  std::vector<int> ids;
  const DownloadListLine* first = nullptr;
  for (const DownloadListLine* line : Selected()) {
    // Selected lines that do not allow the action are skipped, so ids holds only lines it applies
    // to.
    if (!Allows(*line, action)) continue;
    ids.push_back(line->id);
    if (first == nullptr) first = line;
  }
  if (first == nullptr) return;
  // Opening a folder never calls act_ and uses only the first allowing line's folder.
  if (action == ListAction::kOpenFolder) {
    port_.OpenFolder(first->folder);
  } else if (act_) {
    act_(action, ids);
  }
}

void DownloadListCore::KeyPressed(ListKey key) {
  switch (key) {
    case ListKey::kSpace: {
      const auto selected = Selected();
      // Space pauses if any selected line can be paused and otherwise resumes; ButtonClicked then
      // keeps only the lines that allow the chosen action.
      const bool pause = std::any_of(selected.begin(), selected.end(), [](const auto* line) {
        return Allows(*line, ListAction::kPause);
      });
      ButtonClicked(pause ? ListAction::kPause : ListAction::kResume);
      break;
    }
    case ListKey::kDelete:
      ButtonClicked(ListAction::kCancel);
      break;
    case ListKey::kReturn:
      ButtonClicked(ListAction::kOpenFolder);
      break;
    case ListKey::kEscape:
      port_.HideListWindow();
      break;
  }
}

}  // namespace qoravel
