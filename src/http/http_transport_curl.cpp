// One exchange of HttpRequest over libcurl's easy interface, driven by a multi handle so that the
// idle time-out counts bytes. libcurl keeps its own cookie engine, content decoding, redirects
// and default headers out of it, so what goes on the wire is what the request built, plus Host
// and, with a body, Content-Length.
#include <curl/curl.h>
#include <sys/mman.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "http/curl_global.h"
#include "http/fetch_head.h"
#include "http/http_transport.h"

namespace qoravel {
namespace {

using Clock = std::chrono::steady_clock;

constexpr long kDefaultProxyPort = 80;            // a proxy named without a port listens here
constexpr long kReceiveBufferBytes = 512 * 1024;  // fewer, larger reads for big bodies
// The body is held in memory, and a search copies it a few times more on its way to the list:
// a longer body is cut off as a failed read, so that an answer that never ends cannot take all
// of the machine's memory. A stated Content-Length is reserved up front up to this size.
constexpr curl_off_t kMaxBodyBytes = 256LL * 1024 * 1024;
// Headers libcurl would add on its own unless the request already names them; a name listed
// here with an empty value tells libcurl to leave it out.
constexpr const char* kLibcurlOwnHeaders[] = {"Accept", "Content-Type", "Expect",
                                              "Proxy-Connection"};

// Fresh memory costs one page fault per 4 KiB page, which dominates reading a large body into
// memory; asking for huge pages on the body's buffer cuts that to one fault per 2 MiB.
constexpr size_t kHugePageBytes = 2 * 1024 * 1024;

void AdviseHugePages(std::string& buffer) {
  if (buffer.capacity() < 2 * kHugePageBytes) return;
  auto start = reinterpret_cast<uintptr_t>(buffer.data());
  uintptr_t first = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  uintptr_t last = (start + buffer.capacity()) & ~(kHugePageBytes - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// Makes room for more body bytes, growing geometrically so that the copies stay linear.
void ReserveAtLeast(std::string& buffer, size_t needed) {
  if (needed <= buffer.capacity()) return;
  buffer.reserve(std::min(std::max(needed, buffer.capacity() * 2), size_t{kMaxBodyBytes}));
  AdviseHugePages(buffer);
}

struct EasyCloser {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListCloser {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct MultiCloser {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

struct HttpTransport::State {
  std::unique_ptr<CURL, EasyCloser> easy;
  std::unique_ptr<CURLM, MultiCloser> multi;  // runs each exchange; keeps its connections
  std::unique_ptr<curl_slist, ListCloser> headers;
  std::string host;
  int port = 0;
  bool secure = false;
  std::string verb = "GET";
  Clock::duration idleLimit = std::chrono::seconds(30);

  // Filled while the exchange runs.
  std::string headerBlock;
  std::string body;
  bool anyStatusLine = false;
  size_t headBytes = 0;
  bool finalHeaders = false;
  bool requestStarted = false;
  // A HEAD sent with a body cannot use libcurl's no-body mode; its answer ends with the head.
  bool headWithBody = false;
  Clock::time_point lastActivity;
  curl_off_t lastDownloaded = 0;
  curl_off_t lastUploaded = 0;

  bool OnHeaderLine(std::string_view line);
  bool IsIntermediateResponse() const;
  void ReserveBody();
  Outcome Classify(CURLcode result, size_t bodySize) const;
  CURLcode Perform();

  static size_t HeaderCallback(char* data, size_t size, size_t count, void* self);
  static size_t WriteCallback(char* data, size_t size, size_t count, void* self);
  static int PrereqCallback(void* self, char*, char*, int, int);
  static int ProgressCallback(void* self, curl_off_t, curl_off_t downloaded, curl_off_t,
                              curl_off_t uploaded);
};

// False ends the transfer: the answer to a HEAD sent with a body has no body to wait for.
bool HttpTransport::State::OnHeaderLine(std::string_view line) {
  lastActivity = Clock::now();
  if (StartsWithIgnoringCase(line, "HTTP/")) {
    // An interim 1xx answer, or a proxy's 407 that libcurl answers with the credentials, is
    // followed by a fresh block.
    headerBlock.clear();
    body.clear();
    anyStatusLine = true;
    finalHeaders = false;
  } else if (finalHeaders) {
    return true;  // trailers after a chunked body are not part of the block
  }
  headBytes += line.size();
  if (headBytes > kMaxHeadBytes) return false;  // no answer has an endless head
  // Lines reach the caller with CR LF ends, whichever of CR LF or a bare LF the server used.
  if (line.ends_with("\r\n")) {
    line.remove_suffix(2);
  } else if (line.ends_with("\n")) {
    line.remove_suffix(1);
  }
  headerBlock.append(line).append("\r\n");
  if (line.empty()) {
    if (!IsIntermediateResponse()) {
      finalHeaders = true;
      ReserveBody();
      return !headWithBody;
    }
  }
  return true;
}

// A 1xx answer, which another head follows.
bool HttpTransport::State::IsIntermediateResponse() const {
  long code = 0;
  curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &code);
  return code >= 100 && code < 200;
}

// Runs one exchange, waking when a socket is ready or when the idle limit would be reached.
CURLcode HttpTransport::State::Perform() {
  CURL* handle = easy.get();
  if (!multi) multi.reset(curl_multi_init());
  if (!multi || curl_multi_add_handle(multi.get(), handle) != CURLM_OK) return CURLE_FAILED_INIT;
  lastActivity = Clock::now();
  CURLcode result = CURLE_OK;
  bool done = false;
  while (!done) {
    int running = 0;
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    int pending = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &pending)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == handle) {
        result = message->data.result;
        done = true;
      }
    }
    if (done || running == 0) break;
    const auto idleLeft =
        std::chrono::ceil<std::chrono::milliseconds>(lastActivity + idleLimit - Clock::now());
    if (idleLeft.count() <= 0) {
      result = CURLE_OPERATION_TIMEDOUT;
      break;
    }
    // A socket that became ready moved bytes, even when they end no header line yet.
    int ready = 0;
    const int wait = static_cast<int>(std::min<std::int64_t>(idleLeft.count(), INT_MAX));
    if (curl_multi_poll(multi.get(), nullptr, 0, wait, &ready) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    if (ready > 0) lastActivity = Clock::now();
  }
  curl_multi_remove_handle(multi.get(), handle);
  return result;
}

void HttpTransport::State::ReserveBody() {
  if (verb == "HEAD") return;
  curl_off_t length = -1;
  curl_easy_getinfo(easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (length > 0) ReserveAtLeast(body, static_cast<size_t>(std::min(length, kMaxBodyBytes)));
}

HttpTransport::Outcome HttpTransport::State::Classify(CURLcode result, size_t bodySize) const {
  if ((result == CURLE_OK || headWithBody) && finalHeaders) return Outcome::kComplete;
  if (finalHeaders) return Outcome::kReadFailed;
  if (anyStatusLine) return Outcome::kNoResponse;  // the head broke off, or had no end
  curl_off_t uploaded = 0;
  curl_easy_getinfo(easy.get(), CURLINFO_SIZE_UPLOAD_T, &uploaded);
  bool sent =
      requestStarted && result != CURLE_SEND_ERROR && uploaded >= static_cast<curl_off_t>(bodySize);
  return sent ? Outcome::kNoResponse : Outcome::kSendFailed;
}

size_t HttpTransport::State::HeaderCallback(char* data, size_t size, size_t count, void* self) {
  bool goOn = static_cast<State*>(self)->OnHeaderLine(std::string_view(data, size * count));
  return goOn ? size * count : 0;
}

size_t HttpTransport::State::WriteCallback(char* data, size_t size, size_t count, void* self) {
  auto* state = static_cast<State*>(self);
  state->lastActivity = Clock::now();
  if (size * count > kMaxBodyBytes - state->body.size()) return 0;  // ends as a read failure
  try {
    ReserveAtLeast(state->body, state->body.size() + size * count);
    state->body.append(data, size * count);
  } catch (const std::bad_alloc&) {
    return 0;  // libcurl ends the transfer as a read failure; the body so far is kept
  }
  return size * count;
}

int HttpTransport::State::PrereqCallback(void* self, char*, char*, int, int) {
  auto* state = static_cast<State*>(self);
  state->requestStarted = true;
  state->lastActivity = Clock::now();  // the wait for the answer starts once connected
  return CURL_PREREQFUNC_OK;
}

int HttpTransport::State::ProgressCallback(void* self, curl_off_t, curl_off_t downloaded,
                                           curl_off_t, curl_off_t uploaded) {
  auto* state = static_cast<State*>(self);
  Clock::time_point now = Clock::now();
  if (downloaded != state->lastDownloaded || uploaded != state->lastUploaded) {
    state->lastDownloaded = downloaded;
    state->lastUploaded = uploaded;
    state->lastActivity = now;
  }
  return now - state->lastActivity > state->idleLimit ? 1 : 0;  // 1 ends the transfer
}

bool HttpTransport::PlatformAvailable() { return CurlReady(); }

HttpTransport::HttpTransport() : state_(std::make_unique<State>()) {}

HttpTransport::~HttpTransport() = default;

bool HttpTransport::OpenSession(const std::string& proxy) {
  state_->easy.reset(curl_easy_init());
  CURL* easy = state_->easy.get();
  if (easy == nullptr) return false;
  // An empty proxy also keeps libcurl from taking one from the environment.
  bool ok =
      curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str()) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_NOPROXY, "") == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP)) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_PROXYPORT, kDefaultProxyPort) == CURLE_OK;
  // Session-wide behaviour: HTTP/1.1 only, no content decoding, the target as it is.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &State::HeaderCallback);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, state_.get());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &State::WriteCallback);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, state_.get());
  curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &State::PrereqCallback);
  curl_easy_setopt(easy, CURLOPT_PREREQDATA, state_.get());
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &State::ProgressCallback);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, state_.get());
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  return ok;
}

bool HttpTransport::Connect(const std::string& host, int port, bool secure) {
  if (host.empty()) return false;  // there is nothing to connect to
  state_->host = host;
  state_->port = port;
  state_->secure = secure;
  return true;
}

bool HttpTransport::OpenRequest(const std::string& verb, const std::string& target) {
  CURL* easy = state_->easy.get();
  state_->verb = verb;
  const std::string url = std::string(state_->secure ? "https://" : "http://") + state_->host +
                          ":" + std::to_string(state_->port) + target;
  if (curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) != CURLE_OK) return false;
  if (verb == "POST") return curl_easy_setopt(easy, CURLOPT_POST, 1L) == CURLE_OK;
  if (verb == "HEAD") return curl_easy_setopt(easy, CURLOPT_NOBODY, 1L) == CURLE_OK;
  if (verb == "PUT") return curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT") == CURLE_OK;
  return curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK;
}

bool HttpTransport::SetTimeouts(int seconds) {
  // libcurl refuses a connect time-out whose milliseconds do not fit in an int.
  if (curl_easy_setopt(state_->easy.get(), CURLOPT_CONNECTTIMEOUT, static_cast<long>(seconds)) !=
      CURLE_OK) {
    return false;
  }
  state_->idleLimit = std::chrono::seconds(seconds);
  return true;
}

bool HttpTransport::SetProxyCredentials(const std::string& user, const std::string& password) {
  CURL* easy = state_->easy.get();
  // Basic only, and only once the proxy asks (407), as WinHTTP sends them.
  return curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, user.c_str()) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, password.c_str()) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_PROXYAUTH, CURLAUTH_BASIC | CURLAUTH_ONLY) == CURLE_OK;
}

// libcurl's cookie engine and redirect following are off unless asked for.
bool HttpTransport::DisableCookies() { return true; }

bool HttpTransport::DisableRedirects() {
  return curl_easy_setopt(state_->easy.get(), CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
}

bool HttpTransport::AddRequestHeaders(const std::vector<std::string>& lines) {
  std::unique_ptr<curl_slist, ListCloser> list;
  auto append = [&list](const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) return false;
    (void)list.release();
    list.reset(grown);
    return true;
  };
  auto named = [&lines](std::string_view name) {
    return std::any_of(lines.begin(), lines.end(), [name](const std::string& line) {
      return line.size() > name.size() && line[name.size()] == ':' &&
             StartsWithIgnoringCase(line, name);
    });
  };
  for (const std::string& line : lines) {
    // libcurl reads "Name:" with nothing after it as "leave Name out"; "Name;" sends it empty.
    if (!append(line.ends_with(": ") ? line.substr(0, line.size() - 2) + ";" : line)) return false;
  }
  for (const char* own : kLibcurlOwnHeaders) {
    if (!named(own) && !append(std::string(own) + ":")) return false;
  }
  state_->headers = std::move(list);
  return curl_easy_setopt(state_->easy.get(), CURLOPT_HTTPHEADER, state_->headers.get()) ==
         CURLE_OK;
}

HttpTransport::Outcome HttpTransport::Send(std::string_view body) {
  State& state = *state_;
  CURL* easy = state.easy.get();
  const bool hasBody = !body.empty();
  // With a body, the method stays what the request step chose and the bytes go unchanged.
  if (hasBody || state.verb == "POST" || state.verb == "PUT") {
    if (hasBody && (state.verb == "GET" || state.verb == "HEAD")) {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, state.verb.c_str());
    }
    if (hasBody && state.verb == "HEAD") {
      state.headWithBody = true;
      curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
    }
    if (curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) !=
            CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, hasBody ? body.data() : "") != CURLE_OK) {
      return Outcome::kSendFailed;
    }
  }
  return state.Classify(state.Perform(), body.size());
}

std::string HttpTransport::TakeHeaderBlock() { return std::move(state_->headerBlock); }

std::string HttpTransport::TakeBody() { return std::move(state_->body); }

}  // namespace qoravel
