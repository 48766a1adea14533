// The windows of the program's own classes, each served by an object that sits in its
// GWLP_USERDATA: the class, the object's attachment and release, and the window procedure. UI
// thread.
#pragma once

#include <windows.h>

#include "win32/handles.h"

namespace qoravel {

// Registers a class of the program's windows (its icon, the arrow, the dialog's colour), whose
// windows get their procedure when created; a second registration fails harmlessly.
inline void RegisterObjectWindowClass(const wchar_t* name, UINT style) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = style;
  windowClass.lpfnWndProc = DefWindowProcW;  // replaced per window at creation
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = name;
  ::RegisterClassExW(&windowClass);
}

// From now on the window's messages reach `object` through `procedure`.
inline void AttachWindowObject(HWND window, void* object, WNDPROC procedure) {
  ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
  ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
}

// Destroys the window, whose messages no longer reach its object, going away with it.
inline void ReleaseWindowObject(UniqueWindow& window) {
  if (!window) return;
  ::SetWindowLongPtrW(window.get(), GWLP_USERDATA, 0);
  window.reset();
}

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
