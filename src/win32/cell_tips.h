// CellTips: a tooltip over the result list that shows the whole text of the cell under the
// pointer when its column cuts it short. It follows the pointer from cell to cell. UI thread.
#pragma once

#include <windows.h>

#include <string>

#include "win32/song_list.h"

namespace qoravel {

class CellTips {
 public:
  // After the list exists; the tooltip is owned by `owner` and goes away with it.
  bool Create(HWND owner, const SongList& list);
  // After the list has been placed or resized.
  void Fit();
  // Called with every message of the list before the list handles it: a move to another cell
  // hides the tip (it shows again, with the new cell's text, after the usual pause); the tip's
  // request for its text is answered here. True, with `result` set, when the message is answered.
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // The text the tip shows for the cell under a point of the screen: "" when none is cut short.
  [[nodiscard]] std::wstring TextAt(POINT screenPoint) const;
  [[nodiscard]] HWND Handle() const { return tip_; }

 private:
  const SongList* list_ = nullptr;
  HWND tip_ = nullptr;  // owned by the owner window
  int row_ = -1;        // the cell under the pointer
  int column_ = -1;
  std::wstring text_;  // what the tip shows; lives while the tip may read it
};

}  // namespace qoravel
