// SearchWindow: the window a search from the main window talks to. It passes every operation to
// the window, and adds to the no-match box the reason the service gave no answer to read
// ("原因：连接被拒绝 HOST:PORT", "服务无应答", "HTTP 500"), as the command line does. Any thread.
#pragma once

#include "ui/window_ops.h"

namespace qoravel {

class SearchWindow : public WindowOps {
 public:
  // `window` must outlive this; `host` is the service the search asks.
  SearchWindow(WindowOps& window, const Text& host) : window_(window), host_(host) {}

  // The request's status text, for SearchSongs to fill in before it reports.
  Text* StatusText() { return &statusText_; }

  Text GetControlText(Control control) override { return window_.GetControlText(control); }
  void SetControlText(Control control, const Text& text) override {
    window_.SetControlText(control, text);
  }
  void SetControlVisible(Control control, bool visible) override {
    window_.SetControlVisible(control, visible);
  }
  void ClearRows() override { window_.ClearRows(); }
  int InsertRow() override { return window_.InsertRow(); }
  void SetCellText(int row, int column, const Text& text) override {
    window_.SetCellText(row, column, text);
  }
  Text GetCellText(int row, int column) override { return window_.GetCellText(row, column); }
  int SelectedRow() override { return window_.SelectedRow(); }
  // A failure box gets the reason beneath its text, where the service gave one.
  void ShowMessage(const Text& text, int icon) override;
  void ShowPopupMenu(Menu menu, int x, int y) override { window_.ShowPopupMenu(menu, x, y); }
  CursorPoint CursorPosition() override { return window_.CursorPosition(); }
  void ShowDownloadStatus(const DownloadStatus& status) override {
    window_.ShowDownloadStatus(status);
  }
  void ShowServiceInfo(const Text& service, const Text& settingsPath) override {
    window_.ShowServiceInfo(service, settingsPath);
  }
  void ShowDownloadOutcome(const Text& text, int icon, const DownloadOutcome& outcome) override {
    window_.ShowDownloadOutcome(text, icon, outcome);
  }

 private:
  WindowOps& window_;
  Text host_;
  Text statusText_;
};

}  // namespace qoravel
