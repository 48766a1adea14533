// libcurl's process-wide set-up, shared by the request transport and the download fetch so that
// it runs exactly once. Safe on any thread.
#pragma once

namespace qoravel {

// Sets libcurl up on the first call; true when it is ready and speaks HTTP.
[[nodiscard]] bool CurlReady();

}  // namespace qoravel
