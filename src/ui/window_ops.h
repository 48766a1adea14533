// The window operations every handler uses to read and change what the user sees.
// Implementations: the window core (window_core.h) over the Qt or the Win32 main window, and the
// in-memory window (tests, command line).
// Every operation may be called from any thread; none reports a failure.
#pragma once

#include <cstdint>
#include <vector>

#include "textcore/text.h"
#include "ui/download_list_layout.h"

namespace qoravel {

enum class Control {
  超级列表框1,
  透明标签2,
  编辑框_保存,
  透明标签1,
  编辑框_搜索,
  按钮_搜索,
  透明标签3
};
enum class Menu { 菜单 };

inline constexpr int kIconError = 16;
inline constexpr int kIconInformation = 64;

// A download's progress, for a window that shows it: a call when it starts (received 0), calls as
// bytes arrive, and a last one with done set when it has ended, whatever the outcome.
struct DownloadStatus {
  int id = 0;     // the same in every call about one download
  Text songName;  // "singer - song name", as the row shows them
  std::int64_t received = 0;
  std::int64_t total = -1;  // -1 while the length is unknown
  bool done = false;
};

// What a window may add to the outcome box of a download ("下载成功" / "下载失败").
struct DownloadOutcome {
  Text songName;   // "singer - song name", so that two boxes at once are told apart
  Text savedPath;  // the saved file's full path, after a success
  Text reason;  // why it failed, in the user's words ("HTTP 404", "连接被拒绝"), after a failure
};

struct CursorPoint {
  int x = 0;
  int y = 0;
};

class WindowOps {
 public:
  virtual ~WindowOps() = default;

  virtual Text GetControlText(Control control) = 0;
  virtual void SetControlText(Control control, const Text& text) = 0;
  virtual void SetControlVisible(Control control, bool visible) = 0;
  virtual void ClearRows() = 0;
  virtual int InsertRow() = 0;  // index of the new row, or -1
  virtual void SetCellText(int row, int column, const Text& text) = 0;
  virtual Text GetCellText(int row, int column) = 0;         // empty for a missing row
  virtual int SelectedRow() = 0;                             // -1 when none
  virtual void ShowMessage(const Text& text, int icon) = 0;  // returns when dismissed
  virtual void ShowPopupMenu(Menu menu, int x, int y) = 0;
  virtual CursorPoint CursorPosition() = 0;

  // Additions for windows that can show more than the message boxes; by default they show only
  // what the boxes show.
  // Every selected row, in ascending order (the list may select many); empty when none.
  virtual std::vector<int> SelectedRows() {
    const int row = SelectedRow();
    return row < 0 ? std::vector<int>{} : std::vector<int>{row};
  }
  // Called on download workers.
  virtual void ShowDownloadStatus(const DownloadStatus& status) { (void)status; }
  // Which music-search service the window talks to and where that choice came from
  // ("127.0.0.1:8080（QORAVEL_HOST）"), and where the settings file is.
  virtual void ShowServiceInfo(const Text& service, const Text& settingsPath) {
    (void)service;
    (void)settingsPath;
  }
  // The outcome box: text and icon as ShowMessage, with the outcome beside them. A window that
  // stays usable while it is open lets the caller go on at once. A batch's summary comes here
  // too, with no song.
  virtual void ShowDownloadOutcome(const Text& text, int icon, const DownloadOutcome& outcome) {
    (void)outcome;
    ShowMessage(text, icon);
  }
  // The download list's lines as they stand now, from any thread; `open` also brings the list's
  // window to the front (a batch starts). Only the latest lines matter.
  virtual void ShowDownloadLines(const std::vector<DownloadListLine>& lines, bool open) {
    (void)lines;
    (void)open;
  }
};

}  // namespace qoravel
