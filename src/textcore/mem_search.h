// Linear-time substring search over bytes, on the fastest routine the platform's C library has
// (mem_search_glibc.cpp: memmem; mem_search_portable.cpp: the standard library's searcher).
// Any thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace qoravel::mem_search {

// Where needle first starts in haystack; std::string_view::npos when it does not occur.
std::size_t MemMem(std::string_view haystack, std::string_view needle);

}  // namespace qoravel::mem_search
