// HttpTransport: one exchange of HttpRequest by the platform's HTTP client, following no redirect
// and keeping no cookies of its own: connect, send the request, read the answer's head and body.
// Everything around an exchange (the address, redirects, credentials, cookies, bounds, failure
// texts) is http_request.cpp's, the same on both platforms. http_transport_curl.cpp holds the
// libcurl version, http_transport_winhttp.cpp the WinHTTP one. One object per exchange, used on
// one thread; it releases everything it opened when it goes away.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "textcore/text.h"

namespace qoravel {

class HttpTransport {
 public:
  // How the exchange of Send ended.
  enum class Outcome {
    kComplete,    // the answer and its whole body arrived
    kSendFailed,  // no connection, or the request could not be sent
    kNoResponse,  // sent, but no header block arrived (time-out, closed, garbage, too long)
    kReadFailed,  // the header block arrived; the body broke off (what came is kept)
  };

  // Whether the client library can be used at all in this process.
  [[nodiscard]] static bool PlatformAvailable();

  HttpTransport();
  ~HttpTransport();
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;

  // Each step answers false when the platform refuses it.
  [[nodiscard]] bool OpenSession(const std::string& proxy);  // host or host:port; empty = none
  [[nodiscard]] bool Connect(const std::string& host, int port, bool secure);
  // verb GET POST HEAD PUT; target the escaped path and query, sent as it is.
  [[nodiscard]] bool OpenRequest(const std::string& verb, const std::string& target);
  [[nodiscard]] bool SetTimeouts(int seconds);  // connect, and no data moving for that long
  // Sent when the proxy asks for them (407).
  [[nodiscard]] bool SetProxyCredentials(const std::string& user, const std::string& password);
  [[nodiscard]] bool DisableCookies();    // the client's own cookie handling
  [[nodiscard]] bool DisableRedirects();  // the client's own redirect following
  // The request's lines, "Name: value" in UTF-8, one per name, after the client's own Host.
  [[nodiscard]] bool AddRequestHeaders(const std::vector<std::string>& lines);
  // Sends the request with body, waits for the answer and reads its body.
  [[nodiscard]] Outcome Send(std::string_view body);

  // The answer's header block: status line first, CR LF line ends, ended by an empty line; its
  // bytes as received on libcurl, WinHTTP's UTF-16 form of them back in code page 936 on Windows.
  // Empty when no header block arrived.
  [[nodiscard]] std::string TakeHeaderBlock();
  // The answer's body bytes as received (read so far, after kReadFailed).
  [[nodiscard]] std::string TakeBody();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace qoravel
