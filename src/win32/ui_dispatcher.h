// UiDispatcher: hands calls from other threads to the UI thread and makes the caller wait, as a
// window message sent to a control does. The calls reach the UI thread through a message-only
// window of our own, so that a modal loop (a message box, the popup menu, the folder browser)
// serves them too. Once closed (the window is going away) every call returns at once without
// running, and callers still waiting are released. Any thread; create and close it on the UI
// thread.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>

#include "ui/call_gate.h"
#include "win32/handles.h"

namespace qoravel {

class UiDispatcher {
 public:
  UiDispatcher();
  ~UiDispatcher();  // closes
  UiDispatcher(const UiDispatcher&) = delete;
  UiDispatcher& operator=(const UiDispatcher&) = delete;

  [[nodiscard]] bool OnUiThread() const { return ::GetCurrentThreadId() == uiThread_; }
  [[nodiscard]] bool IsOpen() const { return gate_.IsOpen(); }

  // Runs `call` on the UI thread (directly when already there) and returns when it has run.
  // False, without running it, once the dispatcher is closed.
  bool Run(const std::function<void()>& call);
  // Queues `call` for the UI thread and returns at once (runs it directly when already there).
  // Dropped once the dispatcher is closed.
  void Post(std::function<void()> call);
  // From now on nothing runs; every waiting caller returns. UI thread.
  void Close();

 private:
  static LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Queues a call for the UI thread and wakes it when the queue was empty.
  [[nodiscard]] CallGate::Hand Queue();
  void RunNext();  // UI thread

  CallGate gate_;
  DWORD uiThread_;
  UniqueWindow receiver_;
  std::mutex queueMutex_;
  std::deque<std::function<void()>> queue_;  // under queueMutex_
};

}  // namespace qoravel
