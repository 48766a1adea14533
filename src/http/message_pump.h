// The message pump a caller hands HttpRequest: run on the caller's thread at the fixed points of
// a request where pending window messages are processed. Empty means nothing runs there.
#pragma once

#include <functional>

namespace qoravel {

using MessagePump = std::function<void()>;

// Runs the pump when there is one. The pump may itself start a nested HttpRequest.
inline void RunMessagePump(const MessagePump& pump) {
  if (pump) pump();
}

}  // namespace qoravel
