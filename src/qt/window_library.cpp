#include "qt/window_library.h"

#include "qt/startup.h"

extern "C" __attribute__((visibility("default"))) int QoravelOpenWindow(
    int argc, char** argv, qoravel::AppState* state, const qoravel::WindowHandlers* handlers) {
  return qoravel::RunMainWindow(argc, argv, *state, *handlers);
}

// The exported name must be the one the program looks up.
static_assert(sizeof(qoravel::kOpenWindowSymbol) == sizeof("QoravelOpenWindow"));
