// QtUiQueue: the UI thread's queue of the window core's dispatcher (ui/ui_dispatcher.h), as calls
// queued to an object that lives on the UI thread. Any thread; create it on the UI thread.
#pragma once

#include "ui/ui_dispatcher.h"

class QObject;

namespace qoravel {

class QtUiQueue : public UiQueue {
 public:
  QtUiQueue();
  ~QtUiQueue() override;  // drops the calls still queued
  QtUiQueue(const QtUiQueue&) = delete;
  QtUiQueue& operator=(const QtUiQueue&) = delete;

  bool Queue(std::function<void()> call) override;

 private:
  QObject* receiver_;  // lives on the UI thread; queued calls are delivered through it
};

}  // namespace qoravel
