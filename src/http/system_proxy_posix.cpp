// libcurl's rule: http_proxy in lower case only (a request's Proxy header must not set it), then
// all_proxy or ALL_PROXY; no_proxy or NO_PROXY lists the hosts that go direct.
#include <cstdlib>

#include "http/system_proxy.h"

namespace qoravel {
namespace {

const char* FirstSet(std::initializer_list<const char*> names, const char** found) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      *found = name;
      return value;
    }
  }
  return nullptr;
}

}  // namespace

SystemProxy ReadSystemProxy() {
  SystemProxy proxy;
  const char* name = nullptr;
  if (const char* value = FirstSet({"http_proxy", "all_proxy", "ALL_PROXY"}, &name)) {
    proxy.value = value;
    proxy.source = name;
  }
  const char* bypassName = nullptr;
  if (const char* bypass = FirstSet({"no_proxy", "NO_PROXY"}, &bypassName)) proxy.bypass = bypass;
  return proxy;
}

}  // namespace qoravel
