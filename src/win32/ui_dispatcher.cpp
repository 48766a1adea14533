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

UiDispatcher::UiDispatcher()
    : shared_(std::make_shared<Shared>()), uiThread_(::GetCurrentThreadId()) {
  RegisterReceiverClass(&UiDispatcher::ReceiverProc);
  receiver_.reset(::CreateWindowExW(0, kReceiverClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr));
  ::SetWindowLongPtrW(receiver_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  shared_->receiver = receiver_.get();
}

UiDispatcher::~UiDispatcher() {
  Close();
  ::SetWindowLongPtrW(receiver_.get(), GWLP_USERDATA, 0);
}

LRESULT CALLBACK UiDispatcher::ReceiverProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (message == kRunQueued) {
    auto* dispatcher = reinterpret_cast<UiDispatcher*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (dispatcher != nullptr) dispatcher->RunQueued();
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

bool UiDispatcher::IsOpen() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->open;
}

bool UiDispatcher::Enqueue(std::function<void()> call) {
  if (!shared_->open || shared_->receiver == nullptr) return false;
  const bool wake = shared_->queue.empty();
  shared_->queue.push_back(std::move(call));
  if (wake) ::PostMessageW(shared_->receiver, kRunQueued, 0, 0);
  return true;
}

void UiDispatcher::RunQueued() {
  // One call at a time, in the order they came: a call may open a modal loop (a box, the menu),
  // and the calls behind it are then served there, through a wake of their own, before any that
  // come later.
  for (;;) {
    std::function<void()> call;
    {
      std::lock_guard lock(shared_->mutex);
      if (shared_->queue.empty()) return;
      call = std::move(shared_->queue.front());
      shared_->queue.pop_front();
      if (!shared_->queue.empty()) ::PostMessageW(shared_->receiver, kRunQueued, 0, 0);
    }
    call();
  }
}

bool UiDispatcher::Run(const std::function<void()>& call) {
  if (OnUiThread()) {
    if (!IsOpen()) return false;
    call();
    return true;
  }
  struct Completion {
    bool running = false;  // `call` is on the UI thread's stack: the caller must stay
    bool done = false;
  };
  auto completion = std::make_shared<Completion>();
  std::unique_lock lock(shared_->mutex);
  const bool queued = Enqueue([shared = shared_, completion, &call] {
    {
      std::lock_guard openLock(shared->mutex);
      if (!shared->open) return;  // the caller has left: `call` is gone
      completion->running = true;
    }
    call();
    {
      std::lock_guard openLock(shared->mutex);
      completion->running = false;
      completion->done = true;
    }
    shared->changed.notify_all();
  });
  if (!queued) return false;
  shared_->changed.wait(
      lock, [&] { return completion->done || (!shared_->open && !completion->running); });
  return completion->done;
}

void UiDispatcher::Post(std::function<void()> call) {
  if (OnUiThread()) {
    if (IsOpen()) call();
    return;
  }
  std::lock_guard lock(shared_->mutex);
  Enqueue([shared = shared_, call = std::move(call)] {
    {
      std::lock_guard openLock(shared->mutex);
      if (!shared->open) return;
    }
    call();
  });
}

void UiDispatcher::Close() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->open = false;
    dropped.swap(shared_->queue);
  }
  shared_->changed.notify_all();
}

}  // namespace qoravel
