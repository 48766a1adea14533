// The Windows C runtime has no memmem: Boyer-Moore-Horspool from the standard library instead.
#include <algorithm>
#include <functional>

#include "textcore/mem_search.h"

namespace qoravel::mem_search {

std::size_t MemMem(std::string_view haystack, std::string_view needle) {
  const auto hit = std::search(haystack.begin(), haystack.end(),
                               std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
  if (hit == haystack.end()) return std::string_view::npos;
  return static_cast<std::size_t>(hit - haystack.begin());
}

}  // namespace qoravel::mem_search
