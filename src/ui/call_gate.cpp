#include "ui/call_gate.h"

namespace qoravel {

CallGate::CallGate() : shared_(std::make_shared<Shared>()) {}

bool CallGate::IsOpen() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->open;
}

bool CallGate::RunAndWait(const Hand& hand, const std::function<void(Done)>& start) {
  struct Completion {
    bool running = false;  // `start` is on the UI thread's stack: the caller must stay
    bool done = false;
  };
  auto completion = std::make_shared<Completion>();
  Done done = [shared = shared_, completion] {
    {
      std::lock_guard lock(shared->mutex);
      completion->done = true;
    }
    shared->changed.notify_all();
  };

  std::unique_lock lock(shared_->mutex);
  if (!shared_->open) return false;
  const bool handed = hand([shared = shared_, completion, &start, done] {
    {
      std::lock_guard openLock(shared->mutex);
      if (!shared->open) return;  // the caller has left: `start` is gone
      completion->running = true;
    }
    start(done);
    {
      std::lock_guard openLock(shared->mutex);
      completion->running = false;
    }
    shared->changed.notify_all();
  });
  if (!handed) return false;
  // Done may come from inside `start`: the caller stays until `start` has returned as well.
  shared_->changed.wait(
      lock, [&] { return !completion->running && (completion->done || !shared_->open); });
  return completion->done;
}

void CallGate::Post(const Hand& hand, std::function<void()> call) {
  std::lock_guard lock(shared_->mutex);
  if (!shared_->open) return;
  (void)hand([shared = shared_, call = std::move(call)] {
    {
      std::lock_guard openLock(shared->mutex);
      if (!shared->open) return;
    }
    call();
  });
}

void CallGate::Close() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->open = false;
  }
  shared_->changed.notify_all();
}

}  // namespace qoravel
