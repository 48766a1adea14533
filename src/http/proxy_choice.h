// Which proxy the program's requests to the music-search service go through: the proxy key of
// the settings when it is there (empty = none), else the system's own (system_proxy.h), the
// same rule on both platforms. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "http/system_proxy.h"
#include "textcore/text.h"

namespace qoravel {

// A proxy as HttpRequestOptions takes it, in code page 936.
struct RequestProxy {
  Text proxy;  // host:port; empty = none
  Text user, password;
};

struct ProxyChoice {
  RequestProxy use;
  std::string shown;   // "host:port", or the unusable value as given; empty when none
  std::string source;  // where it came from
  bool usable = true;  // false: the value names no http proxy, and requests go direct
};

// A proxy value "[http://][user:password@]host[:port][/]": the host and port (80 when none is
// named) and the credentials, their escapes decoded; nothing for another scheme or no host.
[[nodiscard]] std::optional<RequestProxy> ParseProxyValue(std::string_view value);

// Whether host (HOST or HOST:PORT) goes direct: a loopback host always; else an entry of the
// bypass list ("," or ";" separated): "*" (every host), "<local>" (a name without a dot), or a
// name that host is or ends in (".name", "*.name" and "name" alike).
[[nodiscard]] bool BypassesProxy(std::string_view host, std::string_view bypass);

// setting: the value of the settings' proxy key, nothing when the key is absent.
[[nodiscard]] ProxyChoice ChooseProxy(const std::optional<std::string>& setting,
                                      const SystemProxy& system, std::string_view host,
                                      const std::string& settingSource);

}  // namespace qoravel
