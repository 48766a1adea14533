// CallGate: whether a window still takes calls from other threads, and the waits of those
// callers. A window set's dispatcher hands each call to its UI thread by its own means (a queued
// Qt call, a window message) through a Hand; the gate wraps the call so that it runs only while
// the gate is open and releases the caller when it has run or the gate closes. Any thread.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace qoravel {

class CallGate {
 public:
  // Called by UI code when the work a caller waits for is complete.
  using Done = std::function<void()>;
  // Hands a call to the UI thread; false when it could not. Runs under the gate's lock, so that a
  // closed gate never hands anything over.
  using Hand = std::function<bool(std::function<void()>)>;

  CallGate();

  [[nodiscard]] bool IsOpen() const;
  // From a thread other than the UI thread: hands `start` over and waits until the UI code calls
  // the Done it was given. False, without running it, when closed before it started; false too
  // when closed before Done.
  bool RunAndWait(const Hand& hand, const std::function<void(Done)>& start);
  // Hands `call` over without waiting; it does not run once the gate is closed.
  void Post(const Hand& hand, std::function<void()> call);
  // From now on nothing runs; every waiting caller returns.
  void Close();

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
  };
  // Shared with the calls handed over, which may outlive the gate in a queue.
  std::shared_ptr<Shared> shared_;
};

}  // namespace qoravel
