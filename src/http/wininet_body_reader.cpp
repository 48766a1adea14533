#include "http/wininet_body_reader.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace qoravel {
namespace {

// Body pieces of up to 100 KB per read and per sink call.
constexpr DWORD kReceiveBufferBytes = 102'400;
// Pieces read ahead of the fetch: enough to keep the reader busy while the fetch writes.
constexpr std::size_t kPiecesAhead = 2;

}  // namespace

struct WinInetBodyReader::Shared {
  Shared(HINTERNET sessionHandle, HINTERNET requestHandle)
      : session(sessionHandle), request(requestHandle) {}
  ~Shared() {
    InternetCloseHandle(request);
    InternetCloseHandle(session);
  }

  const HINTERNET session;
  const HINTERNET request;
  std::mutex mutex;
  std::condition_variable changed;  // a piece, the end or a failure came; or the fetch left
  std::deque<std::string> pieces;
  bool ended = false;  // no read follows: the body ended or a read failed
  DWORD error = 0;     // the failed read's error, 0 when the body ended
  bool left = false;   // the fetch takes nothing more
};

void WinInetBodyReader::Read(const std::shared_ptr<Shared>& shared) {
  for (;;) {
    {
      std::unique_lock lock(shared->mutex);
      shared->changed.wait(lock,
                           [&] { return shared->left || shared->pieces.size() < kPiecesAhead; });
      if (shared->left) return;
    }
    // A read returns only once it has all it asked for: it asks for what has arrived (at least
    // one byte, which also tells the end of the body), so that each piece is passed on at once.
    DWORD available = 0;
    bool read = InternetQueryDataAvailable(shared->request, &available, 0, 0);
    const DWORD size = std::clamp<DWORD>(available, 1, kReceiveBufferBytes);
    std::string piece(size, '\0');
    DWORD got = 0;
    read = read && InternetReadFile(shared->request, piece.data(), size, &got);
    const DWORD error = read ? 0 : GetLastError();
    std::lock_guard lock(shared->mutex);
    if (!read || got == 0) {
      shared->ended = true;
      shared->error = error;
    } else {
      piece.resize(got);
      shared->pieces.push_back(std::move(piece));
    }
    shared->changed.notify_all();
    if (shared->ended) return;
  }
}

WinInetBodyReader::WinInetBodyReader(HINTERNET session, HINTERNET request)
    : shared_(std::make_shared<Shared>(session, request)),
      reader_([shared = shared_] { Read(shared); }) {}

WinInetBodyReader::~WinInetBodyReader() {
  bool ended = false;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->left = true;
    ended = shared_->ended;
  }
  shared_->changed.notify_all();
  if (ended) {
    reader_.join();
  } else {
    reader_.detach();
  }
}

WinInetBodyReader::Next WinInetBodyReader::Wait(std::chrono::milliseconds time, std::string& piece,
                                                DWORD& error) {
  std::unique_lock lock(shared_->mutex);
  shared_->changed.wait_for(lock, time,
                            [this] { return !shared_->pieces.empty() || shared_->ended; });
  if (!shared_->pieces.empty()) {
    piece = std::move(shared_->pieces.front());
    shared_->pieces.pop_front();
    shared_->changed.notify_all();
    return Next::kPiece;
  }
  if (!shared_->ended) return Next::kNothingYet;
  error = shared_->error;
  return error == 0 ? Next::kEnd : Next::kFailed;
}

}  // namespace qoravel
