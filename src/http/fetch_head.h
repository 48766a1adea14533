// The head of a download's answer, read line by line from what the platform's client received,
// the same way on both platforms. Used by one thread.
#pragma once

#include <string>
#include <string_view>

#include "http/fetch_url.h"

namespace qoravel {

class FetchHead {
 public:
  // One line of the head, its line end included or not. A status line starts a new head.
  void ReadLine(std::string_view line);

  const FetchAnswer& answer() const { return answer_; }
  // The Location value, empty when the head has none.
  const std::string& location() const { return location_; }
  // Whether a status line "HTTP/x.y NNN" began the head.
  bool IsHttp() const { return isHttp_; }
  // A 1xx answer, which another head follows.
  bool IsInterim() const { return answer_.status >= 100 && answer_.status < 200; }

 private:
  FetchAnswer answer_;
  std::string location_;
  bool isHttp_ = false;
};

// A whole header block, its lines separated by CR LF, read line by line.
[[nodiscard]] FetchHead ReadHeadBlock(std::string_view block);

// Header blocks past this size are no answer a request or download could use: they end there rather
// than holding an endless head in memory. Below libcurl's own bound (300 KiB), so that this one
// decides on both platforms.
inline constexpr std::size_t kMaxHeadBytes = 256 * 1024;

}  // namespace qoravel
