// UiDispatcher: hands calls from other threads to the UI thread and makes the caller wait, as a
// window message sent to a control does. A window set provides only the queue (UiQueue: a queued
// Qt call, a window message); the waiting and the closing are here. Once closed (the window is
// going away) every call returns at once without running, and callers still waiting are
// released. Any thread; create and close it on the UI thread.
#pragma once

#include <functional>
#include <thread>

#include "ui/call_gate.h"

namespace qoravel {

// The toolkit's way to run a call later on the UI thread, in the order the calls came.
class UiQueue {
 public:
  virtual ~UiQueue() = default;
  // Any thread. False when the call could not be queued.
  virtual bool Queue(std::function<void()> call) = 0;
  // UI thread, once the dispatcher is closed: calls still queued may go.
  virtual void DropQueued() {}
};

class UiDispatcher {
 public:
  using Done = CallGate::Done;

  // On the UI thread; `queue` must outlive the dispatcher.
  explicit UiDispatcher(UiQueue& queue);
  ~UiDispatcher();  // closes
  UiDispatcher(const UiDispatcher&) = delete;
  UiDispatcher& operator=(const UiDispatcher&) = delete;

  [[nodiscard]] bool OnUiThread() const { return std::this_thread::get_id() == uiThread_; }
  [[nodiscard]] bool IsOpen() const { return gate_.IsOpen(); }

  // Runs `call` on the UI thread (directly when already there) and returns when it has run.
  // False, without running it, once the dispatcher is closed.
  bool Run(const std::function<void()>& call);
  // From another thread: runs `start` on the UI thread and waits until the UI code calls the Done
  // it was given (for example when a message box is dismissed). False when closed before that.
  bool RunAndWait(const std::function<void(Done)>& start);
  // Queues `call` for the UI thread and returns at once (runs it directly when already there).
  // Dropped once the dispatcher is closed.
  void Post(std::function<void()> call);
  // Queues `call` even from the UI thread: it runs once the current event has been handled.
  void Later(std::function<void()> call);
  // From now on nothing runs; every waiting caller returns. UI thread.
  void Close();

 private:
  [[nodiscard]] CallGate::Hand Hand() const;

  UiQueue& queue_;
  CallGate gate_;
  std::thread::id uiThread_;
};

}  // namespace qoravel
