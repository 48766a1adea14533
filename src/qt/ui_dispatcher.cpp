#include "qt/ui_dispatcher.h"

#include <QMetaObject>
#include <QObject>

namespace qoravel {

UiDispatcher::UiDispatcher() : uiThread_(std::this_thread::get_id()), receiver_(new QObject) {}

UiDispatcher::~UiDispatcher() {
  Close();
  delete receiver_;  // drops the calls still queued for it
}

CallGate::Hand UiDispatcher::Queue() const {
  // Called under the gate's lock: Close takes it too, so the receiver cannot be gone meanwhile.
  return [receiver = receiver_](std::function<void()> call) {
    return QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
  };
}

bool UiDispatcher::Run(const std::function<void()>& call) {
  if (OnUiThread()) {
    if (!IsOpen()) return false;
    call();
    return true;
  }
  return RunAndWait([&call](const Done& done) {
    call();
    done();
  });
}

bool UiDispatcher::RunAndWait(const std::function<void(Done)>& start) {
  return gate_.RunAndWait(Queue(), start);
}

void UiDispatcher::Post(std::function<void()> call) {
  if (OnUiThread()) {
    if (IsOpen()) call();
    return;
  }
  gate_.Post(Queue(), std::move(call));
}

}  // namespace qoravel
