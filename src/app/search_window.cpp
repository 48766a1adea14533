/*
 * Routes an error message through the download-outcome box when the service's failure reason is
 * known, so the reason shows beneath it.
 */
#include "app/search_window.h"

#include "music/search.h"

namespace qoravel {

void SearchWindow::ShowMessage(const Text& text, int icon) {
  const Text reason = icon == kIconError ? SearchFailureReason(host_, statusText_) : Text();
  if (reason.empty()) {
    window_.ShowMessage(text, icon);
    return;
  }
  window_.ShowDownloadOutcome(text, icon, {"", "", reason});
}

}  // namespace qoravel
