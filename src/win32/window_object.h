// The window procedure of a window whose object sits in its GWLP_USERDATA, for every window class
// of the program. UI thread.
#pragma once

#include <windows.h>

#include "win32/handles.h"

namespace qoravel {

// Hands `message` to the object's `handleMessage`. Before the object is set, and once the window
// is going away (WM_NCDESTROY: the object lets go of its handle, which its owner or the system
// may be destroying first), the system's default handling answers.
template <typename Object>
LRESULT ServeWindowObject(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                          UniqueWindow Object::*handle,
                          LRESULT (Object::*handleMessage)(UINT, WPARAM, LPARAM)) {
  auto* self = reinterpret_cast<Object*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    (void)(self->*handle).release();
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  return (self->*handleMessage)(message, wParam, lParam);
}

}  // namespace qoravel
