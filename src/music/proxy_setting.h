// The proxy key of section a in qrvl.ini, which searches and downloads both follow over the
// system's own proxy. Any thread.
#pragma once

#include <optional>
#include <string>

#include "http/proxy_choice.h"

namespace qoravel {

// The key's value in UTF-8; nothing when the key is absent (the system's proxy is used).
[[nodiscard]] std::optional<std::string> ReadProxySetting();

// The proxy downloads go through: nothing for the system's own; the key's proxy, or none (an
// empty name) for an empty key or one that names no http proxy.
[[nodiscard]] std::optional<RequestProxy> DownloadProxy();

}  // namespace qoravel
