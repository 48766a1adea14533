// Owners of the Win32 handles the window set creates: each releases its handle with the
// function that handle needs, once.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace qoravel {

struct WindowDestroyer {
  void operator()(HWND window) const { ::DestroyWindow(window); }
};
struct MenuDestroyer {
  void operator()(HMENU menu) const { ::DestroyMenu(menu); }
};
struct GdiObjectDeleter {
  void operator()(HGDIOBJ object) const { ::DeleteObject(object); }
};

using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;
using UniqueMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer>;
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;

}  // namespace qoravel
