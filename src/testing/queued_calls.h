// QueuedCalls: a UI thread's queue without a toolkit, for testing the window core: calls wait
// until the test's thread runs them. Test-only.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "ui/ui_dispatcher.h"

namespace qoravel::testing {

class QueuedCalls : public UiQueue {
 public:
  bool Queue(std::function<void()> call) override {
    {
      std::lock_guard lock(mutex_);
      calls_.push_back(std::move(call));
    }
    changed_.notify_all();
    return true;
  }
  void DropQueued() override {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }

  // Runs the calls queued so far and those they queue; returns how many ran.
  int RunQueued() {
    int ran = 0;
    while (RunOne()) ++ran;
    return ran;
  }

  // Waits for the next call and runs it alone; false when none comes after a generous wait.
  bool RunNextCall() {
    for (int turn = 0; turn < 5000; ++turn) {
      if (RunOne()) return true;
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, std::chrono::milliseconds(2), [this] { return !calls_.empty(); });
    }
    return RunOne();
  }

  // Runs queued calls as they come until `done` holds; false when it still does not after a
  // generous number of waits, so that a broken test fails instead of hanging.
  bool RunUntil(const std::function<bool()>& done) {
    for (int turn = 0; turn < 5000; ++turn) {
      RunQueued();
      if (done()) return true;
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, std::chrono::milliseconds(2), [this] { return !calls_.empty(); });
    }
    return done();
  }

 private:
  bool RunOne() {
    std::function<void()> call;
    {
      std::lock_guard lock(mutex_);
      if (calls_.empty()) return false;
      call = std::move(calls_.front());
      calls_.pop_front();
    }
    call();
    return true;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> calls_;
};

}  // namespace qoravel::testing
