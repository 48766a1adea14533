// The user's configured proxy, where WinINet's pre-configured access finds it. An automatic
// configuration (detection or a script) is not followed: only a named proxy is used.
#include <windows.h>
// After windows.h, which it builds on.
#include <winhttp.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

#include "http/system_proxy.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

// Owns the texts WinHttpGetIEProxyConfigForCurrentUser hands over.
struct ProxyConfig : WINHTTP_CURRENT_USER_IE_PROXY_CONFIG {
  ProxyConfig() : WINHTTP_CURRENT_USER_IE_PROXY_CONFIG{} {}
  ~ProxyConfig() {
    for (LPWSTR text : {lpszAutoConfigUrl, lpszProxy, lpszProxyBypass}) {
      if (text != nullptr) GlobalFree(text);
    }
  }
  ProxyConfig(const ProxyConfig&) = delete;
  ProxyConfig& operator=(const ProxyConfig&) = delete;
};

std::string Utf8(const wchar_t* wide) {
  if (wide == nullptr) return {};
  const std::size_t count = std::wcslen(wide);
  ByteBuffer units(count * 2 + 2, 0);
  std::memcpy(units.data(), wide, count * 2);
  return Utf16ToMultiByte(units, 65001);
}

// "host:port", or from "http=host:port;https=..." the entry for http.
std::string HttpEntry(const std::string& list) {
  if (list.find('=') == std::string::npos) return list.substr(0, list.find(';'));
  std::size_t at = 0;
  while (at < list.size()) {
    const std::size_t end = std::min(list.find(';', at), list.size());
    const std::string entry = list.substr(at, end - at);
    if (entry.rfind("http=", 0) == 0) return entry.substr(5);
    at = end + 1;
  }
  return {};
}

}  // namespace

SystemProxy ReadSystemProxy() {
  SystemProxy proxy;
  ProxyConfig config;
  if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) return proxy;
  proxy.value = HttpEntry(Utf8(config.lpszProxy));
  proxy.bypass = Utf8(config.lpszProxyBypass);
  if (!proxy.value.empty()) proxy.source = "系统代理设置";
  return proxy;
}

}  // namespace qoravel
