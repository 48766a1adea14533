// WinInetBodyReader: the body reads of one WinINet fetch, on a thread of their own, each piece
// handed to the fetch's sink and progress there. A WinINet read waits until its buffer is full
// or the stall bound passes, so a stop asked of a fetch whose server fell silent would wait as
// long; the fetch waits for the end here instead and can leave at any moment. Used by one fetching
// thread; the sink and progress are called on the reader's thread, never after the fetch has left.
#pragma once

#include <windows.h>
// After windows.h, which it builds on.
#include <wininet.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "http/fetch_url.h"

namespace qoravel {

class WinInetBodyReader {
 public:
  struct End {
    bool ended = false;      // no read follows: the body ended, a read failed or the sink refused
    DWORD error = 0;         // the failed read's error
    bool refused = false;    // the sink asked to stop
    std::int64_t bytes = 0;  // body bytes handed to the sink
  };

  // Takes over both handles and starts reading the request's body in pieces of 100 KB (the
  // last one shorter); progress gets the bytes so far after each piece.
  WinInetBodyReader(HINTERNET session, HINTERNET request, FetchSink sink,
                    std::function<void(std::int64_t)> progress);
  // Once the body has ended, waits for the reader; otherwise leaves it to end on its own: it
  // drops what it still reads and closes the handles when its read in progress returns.
  ~WinInetBodyReader();
  WinInetBodyReader(const WinInetBodyReader&) = delete;
  WinInetBodyReader& operator=(const WinInetBodyReader&) = delete;

  // Waits up to `time` for the body to end; what is known so far.
  End Wait(std::chrono::milliseconds time);
  // Takes nothing more: from now on no piece reaches the sink. What was handed over.
  End Leave();

 private:
  struct Shared;
  static void Read(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
  std::thread reader_;
};

}  // namespace qoravel
