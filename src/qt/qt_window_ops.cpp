#include "qt/qt_window_ops.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMessageBox>

#include "qt/message_box.h"

#include "qt/qt_text.h"
#include "qt/song_list_view.h"

namespace qoravel {

QtWindowOps::QtWindowOps(MainWindow& window) : window_(&window) {}

bool QtWindowOps::OnWindow(const std::function<void(MainWindow&)>& call) {
  return dispatcher_.Run([&] {
    if (window_) call(*window_);
  });
}

Text QtWindowOps::GetControlText(Control control) {
  Text text;
  OnWindow([&](MainWindow& window) { text = FromQString(window.ControlText(control)); });
  return text;
}

void QtWindowOps::SetControlText(Control control, const Text& text) {
  OnWindow([&](MainWindow& window) { window.SetControlText(control, ToQString(text)); });
}

void QtWindowOps::SetControlVisible(Control control, bool visible) {
  OnWindow([&](MainWindow& window) {
    if (control == Control::透明标签3) {
      window.RequestDownloadNotice(visible);
    } else {
      window.ControlWidget(control)->setVisible(visible);
    }
  });
}

void QtWindowOps::ClearRows() {
  OnWindow([](MainWindow& window) { window.List()->setRowCount(0); });
}

int QtWindowOps::InsertRow() {
  int row = -1;
  OnWindow([&](MainWindow& window) {
    SongListView* list = window.List();
    const int count = list->rowCount();
    list->insertRow(count);
    if (list->rowCount() == count + 1) row = count;
  });
  return row;
}

void QtWindowOps::SetCellText(int row, int column, const Text& text) {
  // From another thread, queued without waiting: a search sets seven cells a row, and a round trip
  // for each made a long answer fill slowly. Calls reach the UI thread in the order they were
  // made, so the caller's next call (InsertRow, GetCellText) finds the cell set.
  dispatcher_.Post([this, row, column, text] {
    if (!window_) return;
    SongListView* list = window_->List();
    if (row < 0 || row >= list->rowCount() || column < 0 || column >= list->columnCount()) return;
    if (QTableWidgetItem* item = list->item(row, column)) {
      item->setText(ToQString(text));
      return;
    }
    auto* item = new QTableWidgetItem(ToQString(text));
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    list->setItem(row, column, item);
  });
}

Text QtWindowOps::GetCellText(int row, int column) {
  Text text;
  OnWindow([&](MainWindow& window) {
    SongListView* list = window.List();
    if (row < 0 || row >= list->rowCount() || column < 0 || column >= list->columnCount()) return;
    if (QTableWidgetItem* item = list->item(row, column)) text = FromQString(item->text());
  });
  return text;
}

int QtWindowOps::SelectedRow() {
  int row = -1;
  OnWindow([&](MainWindow& window) { row = window.List()->SelectedRow(); });
  return row;
}

void QtWindowOps::ShowMessage(const Text& text, int icon) {
  ShowBox([&] { return NewMessageBox(text, icon); });
}

void QtWindowOps::ShowDownloadOutcome(const Text& text, int icon, const DownloadOutcome& outcome) {
  ShowBox([&] { return NewOutcomeBox(text, icon, outcome); });
}

void QtWindowOps::ShowServiceInfo(const Text& service, const Text& settingsPath) {
  OnWindow([&](MainWindow& window) {
    window.Downloads()->ShowService(ToQString(service), ToQString(settingsPath));
  });
}

void QtWindowOps::ShowDownloadStatus(const DownloadStatus& status) {
  if (pendingStatus_.Keep(status)) dispatcher_.Post([this] { ShowPendingStatus(); });
}

void QtWindowOps::ShowPendingStatus() {
  const std::map<int, DownloadStatus> pending = pendingStatus_.Take();
  if (!window_) return;
  for (const auto& [id, status] : pending) {
    window_->Downloads()->ShowProgress(id, ToQString(status.songName), status.received,
                                       status.total, status.done);
  }
}

void QtWindowOps::ShowBox(const std::function<QMessageBox*()>& make) {
  if (dispatcher_.OnUiThread()) {
    // Application-modal: the main window takes no input until the box is dismissed.
    if (!dispatcher_.IsOpen()) return;
    std::unique_ptr<QMessageBox> box(make());
    box->exec();
    return;
  }
  // From a worker: a box of its own that leaves the main window usable; the worker waits.
  dispatcher_.RunAndWait([&](UiDispatcher::Done done) {
    QMessageBox* box = make();
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, [done] { done(); });
    box->show();
  });
}

void QtWindowOps::ShowPopupMenu(Menu /*menu*/, int x, int y) {
  OnWindow([&](MainWindow& window) { window.ShowPopupMenu(QPoint(x, y)); });
}

CursorPoint QtWindowOps::CursorPosition() {
  CursorPoint point;
  dispatcher_.Run([&] {
    const QPoint position = QCursor::pos();
    point = {position.x(), position.y()};
  });
  return point;
}

void QtWindowOps::ProcessPendingMessages() {
  // A worker has no window messages of its own to process.
  if (dispatcher_.OnUiThread() && dispatcher_.IsOpen()) QCoreApplication::processEvents();
}

void QtWindowOps::Close() { dispatcher_.Close(); }

}  // namespace qoravel
