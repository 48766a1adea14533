// The whole body of any answer, error pages included, through the download fetch: the bytes read
// so far when the fetch fails, nothing when it fails before the body. Test-only.
#pragma once

#include "http/fetch_url.h"

namespace qoravel::testing {

inline ByteBuffer FetchBody(const Text& address) {
  ByteBuffer body;
  const FetchSink collect = [&body](const char* data, std::size_t size) {
    body.insert(body.end(), data, data + size);
    return true;
  };
  (void)FetchUrlTo(address, collect);
  return body;
}

}  // namespace qoravel::testing
