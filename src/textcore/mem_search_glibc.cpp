#include <string.h>  // memmem: linear-time substring search of the C library

#include "textcore/mem_search.h"

namespace qoravel::mem_search {

std::size_t MemMem(std::string_view haystack, std::string_view needle) {
  const void* hit = memmem(haystack.data(), haystack.size(), needle.data(), needle.size());
  if (hit == nullptr) return std::string_view::npos;
  return static_cast<std::size_t>(static_cast<const char*>(hit) - haystack.data());
}

}  // namespace qoravel::mem_search
