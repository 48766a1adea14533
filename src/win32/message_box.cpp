/*
 * Shows the program's message boxes: BoxIcon turns the icon code into a MessageBoxW flag and
 * ShowBox shows wide text. The public functions convert Text to wide text, ShowOutcomeBox first
 * appending the song name and the saved path or, lacking one, the failure reason.
 */
#include "win32/message_box.h"

#include <windows.h>

#include "win32/wide_text.h"

namespace qoravel {
namespace {

// Codes other than kIconError and kIconInformation add no icon flag.
UINT BoxIcon(int icon) {
  switch (icon) {
    case kIconError:
      return MB_ICONERROR;
    case kIconInformation:
      return MB_ICONINFORMATION;
    default:
      return 0;
  }
}

void ShowBox(const std::wstring& text, int icon) {
  // Task-modal without an owner: every window of the calling thread waits, no other thread's.
  ::MessageBoxW(nullptr, text.c_str(), L"信息：",
                MB_OK | MB_TASKMODAL | MB_SETFOREGROUND | BoxIcon(icon));
}

}  // namespace

void ShowMessageBox(const Text& text, int icon) { ShowBox(ToWide(text), icon); }

void ShowOutcomeBox(const Text& text, int icon, const DownloadOutcome& outcome) {
  std::wstring details;
  if (!outcome.songName.empty()) details += L"\n\n" + ToWide(outcome.songName);
  if (!outcome.savedPath.empty()) {
    details += L"\n已保存：" + ToWide(outcome.savedPath);
  } else if (!outcome.reason.empty()) {
    details += L"\n原因：" + ToWide(outcome.reason);
  }
  ShowBox(ToWide(text) + details, icon);
}

}  // namespace qoravel
