#include "win32/ui_dispatcher.h"

namespace qoravel {
namespace {

constexpr wchar_t kReceiverClass[] = L"QoravelDispatcher";
constexpr UINT kRunQueued = WM_APP + 1;

void RegisterReceiverClass(WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kReceiverClass;
  ::RegisterClassExW(&windowClass);  // fails harmlessly once registered
}

}  // namespace

Win32UiQueue::Win32UiQueue() {
  RegisterReceiverClass(&Win32UiQueue::ReceiverProc);
  receiver_.reset(::CreateWindowExW(0, kReceiverClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr));
  ::SetWindowLongPtrW(receiver_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32UiQueue::~Win32UiQueue() { ::SetWindowLongPtrW(receiver_.get(), GWLP_USERDATA, 0); }

LRESULT CALLBACK Win32UiQueue::ReceiverProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (message == kRunQueued) {
    auto* queue = reinterpret_cast<Win32UiQueue*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (queue != nullptr) queue->RunNext();
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

bool Win32UiQueue::Queue(std::function<void()> call) {
  if (!receiver_) return false;
  std::lock_guard lock(queueMutex_);
  const bool wake = queue_.empty();
  queue_.push_back(std::move(call));
  if (wake) ::PostMessageW(receiver_.get(), kRunQueued, 0, 0);
  return true;
}

void Win32UiQueue::RunNext() {
  // One call per wake, in the order they came: a call may open a modal loop (a box, the menu),
  // and the calls behind it are then served there, through their own wake, before any that come
  // later.
  std::function<void()> call;
  {
    std::lock_guard lock(queueMutex_);
    if (queue_.empty()) return;
    call = std::move(queue_.front());
    queue_.pop_front();
    if (!queue_.empty()) ::PostMessageW(receiver_.get(), kRunQueued, 0, 0);
  }
  call();
}

void Win32UiQueue::DropQueued() {
  std::deque<std::function<void()>> dropped;
  std::lock_guard lock(queueMutex_);
  dropped.swap(queue_);
}

}  // namespace qoravel
