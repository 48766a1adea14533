#include "http/wininet_body_reader.h"

#include <condition_variable>
#include <mutex>
#include <string>

namespace qoravel {
namespace {

// Body pieces of up to 100 KB per read and per sink call.
constexpr DWORD kReceiveBufferBytes = 102'400;

}  // namespace

struct WinInetBodyReader::Shared {
  ~Shared() {
    InternetCloseHandle(request);
    InternetCloseHandle(session);
  }

  HINTERNET session = nullptr;
  HINTERNET request = nullptr;
  FetchSink sink;
  std::function<void(std::int64_t)> progress;
  std::mutex mutex;
  std::condition_variable ended;  // the reader has stopped reading
  End end;
  bool left = false;  // the fetch has gone: nothing more reaches its sink
};

void WinInetBodyReader::Read(const std::shared_ptr<Shared>& shared) {
  std::string buffer(kReceiveBufferBytes, '\0');
  for (;;) {
    // A read returns once its buffer is full or the body has ended. Asking only for what has
    // arrived (InternetQueryDataAvailable) would hand a silent server's last bytes over sooner,
    // but makes the whole download several times slower under Wine.
    DWORD got = 0;
    const bool read = InternetReadFile(shared->request, buffer.data(), kReceiveBufferBytes, &got);
    const DWORD error = read ? 0 : GetLastError();
    std::lock_guard lock(shared->mutex);
    if (shared->left) return;
    End& end = shared->end;
    if (!read || got == 0) {
      end.error = error;
      end.ended = true;
    } else if (!shared->sink(buffer.data(), got)) {
      end.refused = true;
      end.ended = true;
    } else {
      end.bytes += got;
      if (shared->progress) shared->progress(end.bytes);
    }
    if (end.ended) {
      shared->ended.notify_all();
      return;
    }
  }
}

WinInetBodyReader::WinInetBodyReader(HINTERNET session, HINTERNET request, FetchSink sink,
                                     std::function<void(std::int64_t)> progress)
    : shared_(std::make_shared<Shared>()) {
  shared_->session = session;
  shared_->request = request;
  shared_->sink = std::move(sink);
  shared_->progress = std::move(progress);
  reader_ = std::thread([shared = shared_] { Read(shared); });
}

WinInetBodyReader::~WinInetBodyReader() {
  if (Leave().ended) {
    reader_.join();
  } else {
    reader_.detach();
  }
}

WinInetBodyReader::End WinInetBodyReader::Leave() {
  std::lock_guard lock(shared_->mutex);
  shared_->left = true;
  return shared_->end;
}

WinInetBodyReader::End WinInetBodyReader::Wait(std::chrono::milliseconds time) {
  std::unique_lock lock(shared_->mutex);
  shared_->ended.wait_for(lock, time, [this] { return shared_->end.ended; });
  return shared_->end;
}

}  // namespace qoravel
