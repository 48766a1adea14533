// Test-only helpers for the Qt window: the real MainWindow with its operations and recorded
// handlers, shown on the offscreen platform, and ways to wait for what the event loop brings.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "qt/event_bindings.h"
#include "qt/main_window.h"
#include "qt/qt_window_ops.h"
#include "system/settings.h"
#include "testing/program_directory_override.h"
#include "testing/temp_dir.h"
#include "textcore/codepage.h"
#include "ui/app_state.h"

namespace qoravel::testing {

// Processes events until `condition` holds; false if it never does (a guard against hangs, not a
// time limit on the behaviour).
inline bool WaitFor(const std::function<bool()>& condition) {
  for (int round = 0; round < 2000; ++round) {
    if (condition()) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QTest::qSleep(5);
  }
  return condition();
}

// Once `find` gives a widget (from inside whatever event loop is running then, such as a menu's
// or a dialog's), runs `act` on it. Gives up quietly after a while; the test's checks then fail.
inline void WhenFound(std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  auto rounds = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, rounds, find, act] {
    QWidget* widget = find();
    if (widget == nullptr && ++*rounds < 2000) return;
    timer->stop();
    timer->deleteLater();
    if (widget != nullptr) act(widget);
  });
  timer->start(5);
}

// The visible message boxes, in no particular order.
inline std::vector<QMessageBox*> MessageBoxes() {
  std::vector<QMessageBox*> boxes;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
      boxes.push_back(box);
  }
  return boxes;
}

// What a popup menu showed while it was up.
struct SeenMenu {
  QMenu* menu = nullptr;
  QStringList items;
  std::vector<bool> enabled;
  QPoint position;
  int selectedRow = -2;
  std::vector<int> selectedRows;
};

// Runs `open`, which pops up a menu (and blocks inside its loop); once the menu is up, records it
// and runs `choose` on it, which must close it. Returns when the menu has gone.
inline SeenMenu WatchMenu(WindowOps& ops, const std::function<void()>& open,
                          const std::function<void(QMenu*)>& choose) {
  SeenMenu seen;
  WhenFound([] { return QApplication::activePopupWidget(); },
            [&](QWidget* popup) {
              seen.menu = qobject_cast<QMenu*>(popup);
              for (QAction* item : seen.menu->actions()) {
                if (item->isSeparator()) continue;
                seen.items << item->text();
                seen.enabled.push_back(item->isEnabled());
              }
              seen.position = seen.menu->pos();
              seen.selectedRow = ops.SelectedRow();
              seen.selectedRows = ops.SelectedRows();
              choose(seen.menu);
            });
  open();
  WaitFor([] { return QApplication::activePopupWidget() == nullptr; });
  return seen;
}

// A click that goes through the window system, so that a window blocked by a modal box ignores it.
inline void ClickThroughWindow(QWidget* target, QPoint inTarget, Qt::MouseButton button,
                               Qt::KeyboardModifiers modifiers = {}) {
  QWidget* window = target->window();
  const QPoint inWindow = target->mapTo(window, inTarget);
  QCursor::setPos(window->mapToGlobal(inWindow));
  QTest::mouseClick(window->windowHandle(), button, modifiers, inWindow);
}

// A point a thread can be held at until the test lets it pass. Open at first.
class Gate {
 public:
  void Close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  void Pass() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
};

// The window as the program builds it, in a program directory of the test's own, with handlers
// that record their calls. The search handler (on its own thread) passes searchGate_ and then
// runs searchBody_ when the test has set one.
class WindowFixture : public ::testing::Test {
 protected:
  WindowFixture() {
    OverrideProgramDirectory(programDir_.path().string());
    window_ = std::make_unique<MainWindow>();
    ops_ = std::make_unique<QtWindowOps>(*window_);
    WindowHandlers handlers;
    handlers.searchClicked = [this](WindowOps& ops) {
      searchedOnUiThread_ = QThread::currentThread() == qApp->thread();
      searchedWith_ = &ops;
      ++searches_;
      searchGate_.Pass();
      if (searchBody_) searchBody_(ops);
    };
    handlers.qualityChosen = [this](WindowOps& ops, int column) {
      chosenColumns_.push_back(column);
      // Inside the menu's own event loop the level would be 1: the handler must run after it.
      loopLevelAtHandler_ = QThread::currentThread()->loopLevel();
      EXPECT_EQ(&ops, ops_.get());
    };
    handlers.downloadListAction = [this](ListAction action, const std::vector<int>& ids) {
      listActions_.push_back({action, ids});
    };
    BindEvents(*window_, *ops_, state_, handlers);
  }

  ~WindowFixture() override {
    // A search still running would outlive the window it reaches.
    searchGate_.Open();
    EXPECT_TRUE(WaitFor([this] { return !ops_->IsSearching(); }));
    ops_->Close();
    OverrideProgramDirectory(std::nullopt);
  }

  void Show() {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  TempDir programDir_;
  AppState state_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<QtWindowOps> ops_;
  Gate searchGate_;
  std::function<void(WindowOps&)> searchBody_;  // set before the search starts
  std::atomic<int> searches_ = 0;
  std::atomic<WindowOps*> searchedWith_ = nullptr;
  std::atomic<bool> searchedOnUiThread_ = false;
  std::vector<int> chosenColumns_;
  int loopLevelAtHandler_ = -1;
  std::vector<std::pair<ListAction, std::vector<int>>> listActions_;  // the download list's
};

}  // namespace qoravel::testing
