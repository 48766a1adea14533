/*
 * Queues calls for the UI thread through Hand, a wrapper of UiQueue::Queue, and leaves waiting and
 * closing to the gate; on the UI thread Run and Post call directly, while Later always queues.
 */
#include "ui/ui_dispatcher.h"

namespace qoravel {

// The constructing thread becomes the UI thread that OnUiThread compares against.
UiDispatcher::UiDispatcher(UiQueue& queue) : queue_(queue), uiThread_(std::this_thread::get_id()) {}

UiDispatcher::~UiDispatcher() { Close(); }

CallGate::Hand UiDispatcher::Hand() const {
  return [&queue = queue_](std::function<void()> call) { return queue.Queue(std::move(call)); };
}

bool UiDispatcher::Run(const std::function<void()>& call) {
  if (OnUiThread()) {
    if (!IsOpen()) return false;
    call();
    return true;
  }
  // Done follows call at once, so the caller returns only after call has run.
  return RunAndWait([&call](const Done& done) {
    call();
    done();
  });
}

bool UiDispatcher::RunAndWait(const std::function<void(Done)>& start) {
  return gate_.RunAndWait(Hand(), start);
}

void UiDispatcher::Post(std::function<void()> call) {
  if (OnUiThread()) {
    if (IsOpen()) call();
    return;
  }
  gate_.Post(Hand(), std::move(call));
}

void UiDispatcher::Later(std::function<void()> call) { gate_.Post(Hand(), std::move(call)); }

void UiDispatcher::Close() {
  gate_.Close();
  queue_.DropQueued();
}

}  // namespace qoravel
