#include "http/curl_global.h"

#include <curl/curl.h>

#include <cstring>

namespace qoravel {

bool CurlReady() {
  // Never cleaned up: detached download workers may still be fetching when the process ends.
  static const bool ready = [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return false;
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    for (const char* const* protocol = info->protocols; *protocol != nullptr; ++protocol) {
      if (std::strcmp(*protocol, "http") == 0) return true;
    }
    return false;
  }();
  return ready;
}

}  // namespace qoravel
