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

UiDispatcher::UiDispatcher() : uiThread_(::GetCurrentThreadId()) {
  RegisterReceiverClass(&UiDispatcher::ReceiverProc);
  receiver_.reset(::CreateWindowExW(0, kReceiverClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr));
  ::SetWindowLongPtrW(receiver_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

UiDispatcher::~UiDispatcher() {
  Close();
  ::SetWindowLongPtrW(receiver_.get(), GWLP_USERDATA, 0);
}

LRESULT CALLBACK UiDispatcher::ReceiverProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (message == kRunQueued) {
    auto* dispatcher = reinterpret_cast<UiDispatcher*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (dispatcher != nullptr) dispatcher->RunNext();
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

CallGate::Hand UiDispatcher::Queue() {
  return [this](std::function<void()> call) {
    if (!receiver_) return false;
    std::lock_guard lock(queueMutex_);
    const bool wake = queue_.empty();
    queue_.push_back(std::move(call));
    if (wake) ::PostMessageW(receiver_.get(), kRunQueued, 0, 0);
    return true;
  };
}

void UiDispatcher::RunNext() {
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

bool UiDispatcher::Run(const std::function<void()>& call) {
  if (OnUiThread()) {
    if (!IsOpen()) return false;
    call();
    return true;
  }
  return gate_.RunAndWait(Queue(), [&call](const CallGate::Done& done) {
    call();
    done();
  });
}

void UiDispatcher::Post(std::function<void()> call) {
  if (OnUiThread()) {
    if (IsOpen()) call();
    return;
  }
  gate_.Post(Queue(), std::move(call));
}

void UiDispatcher::Close() {
  gate_.Close();
  std::deque<std::function<void()>> dropped;
  std::lock_guard lock(queueMutex_);
  dropped.swap(queue_);
}

}  // namespace qoravel
