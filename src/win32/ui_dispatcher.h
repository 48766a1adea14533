// Win32UiQueue: the UI thread's queue of the window core's dispatcher (ui/ui_dispatcher.h). The
// calls reach the UI thread through a message-only window of our own, so that a modal loop (a
// message box, the popup menu, the folder browser) serves them too. Any thread; create it on the
// UI thread.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>

#include "ui/ui_dispatcher.h"
#include "win32/handles.h"

namespace qoravel {

class Win32UiQueue : public UiQueue {
 public:
  Win32UiQueue();
  ~Win32UiQueue() override;
  Win32UiQueue(const Win32UiQueue&) = delete;
  Win32UiQueue& operator=(const Win32UiQueue&) = delete;

  // Queues a call and wakes the UI thread when the queue was empty.
  bool Queue(std::function<void()> call) override;
  void DropQueued() override;

 private:
  static LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void RunNext();  // UI thread

  UniqueWindow receiver_;
  std::mutex queueMutex_;
  std::deque<std::function<void()>> queue_;  // under queueMutex_
};

}  // namespace qoravel
