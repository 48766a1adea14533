// DownloadListWindow: the download list's window 下载列表, a top-level window that belongs to the
// main window (it stays above it and goes with it): the list of downloads and the eight buttons
// beneath it, at their places at 96 dpi, in the main window's font. It is the Qt port of the
// download list core (ui/download_list_port.h): it draws what the core asks and reports the
// user's buttons, keys, selection and double clicks as signals, which event_bindings.cpp hands to
// the core. UI thread only.
#pragma once

#include <QWidget>
#include <array>

#include "ui/download_list_port.h"

class QPushButton;
class QTreeWidget;

namespace qoravel {

class DownloadListWindow : public QWidget, public DownloadListPort {
  Q_OBJECT

 public:
  // `owner`: the main window, which owns it.
  explicit DownloadListWindow(QWidget* owner);

  [[nodiscard]] QTreeWidget* Lines() const { return lines_; }
  [[nodiscard]] QPushButton* Button(ListAction action) const;

  // The port (ui/download_list_port.h).
  // At its first showing it is placed beside the main window; afterwards it opens where it was.
  void ShowListWindow() override;
  void HideListWindow() override;
  void SetLineCount(int count) override;
  void SetLineCell(int line, int column, const Text& text) override;
  std::vector<int> SelectedLines() override;
  void ClearLineSelection() override;
  void EnableButtons(const ListButtonsEnabled& enabled) override;
  void OpenFolder(const Text& folder) override;

 signals:
  void buttonClicked(qoravel::ListAction action);  // by a click or its Alt letter
  void selectionChanged();                         // by the user; the core's own changes are quiet
  void keyPressed(qoravel::ListKey key);  // Space, Delete, Return on the list; Escape anywhere
  void lineActivated();                   // a double click on a line, selected by then

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateList();
  void CreateButtons();
  void PlaceBesideOwner();

  QTreeWidget* lines_ = nullptr;
  std::array<QPushButton*, kListActionCount> buttons_{};  // in the order of kListButtons
  bool placed_ = false;
};

}  // namespace qoravel
