// HttpRequest: one complete HTTP or HTTPS request, synchronous on the calling thread. The policy
// is written here once: up to 10 redirects followed (301, 302 and 303 turn a POST into a GET,
// 307 and 308 keep it; never from https to http), the caller's credentials, Cookie and
// Authorization lines sent to the asked origin only, cookies set on the way carried to the host
// that set them. Each exchange goes over the platform's client (http_transport.h: libcurl, or
// WinHTTP on Windows). Failures are numbered texts (700..713) written into statusText; nothing
// is thrown or shown.
#pragma once

#include "textcore/text.h"

namespace qoravel {

struct HttpRequestOptions {
  int method = 0;                   // 0 GET, 1 POST, 2 HEAD, 3 PUT; anything else GET
  Text postData{};                  // request body, sent unchanged
  Text* cookies = nullptr;          // in/out; null = omitted, pointer to empty = supplied
  Text* newCookies = nullptr;       // out: cookies set by the response, "a=1; b=2"
  Text extraHeaders{};              // caller's header lines, CR LF separated
  Text* responseHeaders = nullptr;  // out: the final response's header block
  // Header values and credentials go out as UTF-8.
  bool noRedirect = false;              // true: redirects are not followed
  Text serverUser{}, serverPassword{};  // basic credentials at the server (both or none)
  Text proxy{};                         // host or host:port; empty = no proxy
  Text proxyUser{}, proxyPassword{};    // basic credentials at the proxy (both or none)
  int timeoutSeconds = 0;               // per phase; below 1 means 30 s
  Text* location = nullptr;             // out: last Location header
  Text* statusText = nullptr;           // out: "200 OK" or a numbered failure text
  ByteBuffer* rawBody = nullptr;        // out: the body bytes as received
};

Text HttpRequest(const Text& requestUrl, const HttpRequestOptions& options = {});

}  // namespace qoravel
