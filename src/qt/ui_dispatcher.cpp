/*
 * Runs calls on the UI thread by queuing them to a QObject created in the constructor.
 */
#include "qt/ui_dispatcher.h"

#include <QMetaObject>
#include <QObject>

namespace qoravel {

QtUiQueue::QtUiQueue() : receiver_(new QObject) {}

QtUiQueue::~QtUiQueue() { delete receiver_; }

bool QtUiQueue::Queue(std::function<void()> call) {
  return QMetaObject::invokeMethod(receiver_, std::move(call), Qt::QueuedConnection);
}

}  // namespace qoravel
