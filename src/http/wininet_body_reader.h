// WinInetBodyReader: the body reads of one WinINet fetch, on a thread of their own. A WinINet read
// waits for data until the stall bound passes, so a stop asked of a fetch whose server fell
// silent would wait as long; the fetch waits for pieces here instead and can leave at any
// moment. Used by one fetching thread.
#pragma once

#include <windows.h>
// After windows.h, which it builds on.
#include <wininet.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace qoravel {

class WinInetBodyReader {
 public:
  // Takes over both handles and starts reading the request's body.
  WinInetBodyReader(HINTERNET session, HINTERNET request);
  // Once the body has ended, waits for the reader; otherwise leaves it to end on its own: it
  // drops what it still reads and closes the handles when its read in progress returns.
  ~WinInetBodyReader();
  WinInetBodyReader(const WinInetBodyReader&) = delete;
  WinInetBodyReader& operator=(const WinInetBodyReader&) = delete;

  enum class Next { kPiece, kEnd, kFailed, kNothingYet };
  // Waits up to `time` for what comes next: a piece of the body (into `piece`), its end, or a
  // failed read (its error into `error`).
  Next Wait(std::chrono::milliseconds time, std::string& piece, DWORD& error);

 private:
  struct Shared;
  static void Read(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
  std::thread reader_;
};

}  // namespace qoravel
