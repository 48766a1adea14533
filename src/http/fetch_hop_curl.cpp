// FetchHop on libcurl: one easy handle per hop, redirects left to the caller, over one
// process-wide share handle.
#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "http/curl_global.h"
#include "http/fetch_head.h"
#include "http/fetch_hop.h"
#include "http/system_proxy.h"

namespace qoravel {
namespace {

// Body pieces of up to 100 KB: as many bytes per read and write as curl's own tool moves.
constexpr long kReceiveBufferBytes = 102400;

// The one share handle of the process: DNS answers and TLS sessions are shared between the
// fetches of all workers, each kind under its own lock. Opened on first use and kept until the
// process ends, since workers may still fetch while it exits.
class SharedFetchHandle {
 public:
  SharedFetchHandle() {
    share_ = curl_share_init();
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &Lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &Unlock);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }

  CURLSH* handle() const { return share_; }

  static SharedFetchHandle& Instance() {
    static SharedFetchHandle* instance = new SharedFetchHandle;  // never destroyed, see above
    return *instance;
  }

 private:
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<SharedFetchHandle*>(self)->locks_[data].lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<SharedFetchHandle*>(self)->locks_[data].unlock();
  }

  CURLSH* share_ = nullptr;
  std::mutex locks_[CURL_LOCK_DATA_LAST];
};

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct Hop {
  const HopHandlers* handlers = nullptr;
  FetchHead head;
  std::size_t headBytes = 0;
  bool headShown = false;  // the final head went to the handlers
  bool bodyUnwanted = false;
  bool stopped = false;  // a handler ended the hop
  bool tooLong = false;  // the head passed kMaxHeadBytes
};

// Every line of the head passes here; the empty line ends it.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* hop = static_cast<Hop*>(user);
  const std::string_view line(data, size * count);
  hop->handlers->activity();
  hop->headBytes += line.size();
  if (hop->headBytes > kMaxHeadBytes) {
    hop->tooLong = true;
    return 0;
  }
  if (line != "\r\n" && line != "\n") {
    hop->head.ReadLine(line);
    return line.size();
  }
  if (hop->head.IsInterim()) return line.size();  // the real head follows
  hop->headShown = true;
  if (!hop->handlers->head(hop->head.answer(), hop->head.location())) {
    hop->bodyUnwanted = true;
    return 0;
  }
  return line.size();
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* hop = static_cast<Hop*>(user);
  const size_t length = size * count;
  if (length > 0 && !hop->handlers->body(data, length)) {
    hop->stopped = true;
    return 0;  // stops with a write error
  }
  return length;
}

// Called about once a second and more often while bytes move, also during the connection.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* hop = static_cast<Hop*>(user);
  if (!hop->handlers->stop()) return 0;
  hop->stopped = true;
  return 1;
}

FetchFailure FailureOf(CURLcode code, const Hop& hop) {
  if (hop.stopped) return FetchFailure::kStopped;
  if (hop.bodyUnwanted) return FetchFailure::kNone;
  if (hop.tooLong) return FetchFailure::kNotHttp;
  switch (code) {
    case CURLE_OK:
      return hop.headShown ? FetchFailure::kNone : FetchFailure::kNotHttp;
    case CURLE_URL_MALFORMAT:
      return FetchFailure::kBadAddress;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return FetchFailure::kUnresolved;
    case CURLE_COULDNT_CONNECT:
      return FetchFailure::kRefused;
    case CURLE_OPERATION_TIMEDOUT:
      return FetchFailure::kTimedOut;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
      return FetchFailure::kCut;
    // An answer that is no HTTP (HTTP/0.9 is refused) or a garbled head.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
      return FetchFailure::kNotHttp;
    default:
      return FetchFailure::kOther;
  }
}

// The header lines as curl takes them, one entry each, without their CR LF.
std::unique_ptr<curl_slist, HeaderListDeleter> HeaderList(std::string_view lines) {
  curl_slist* list = nullptr;
  for (std::size_t start = 0; start < lines.size();) {
    const std::size_t end = std::min(lines.find("\r\n", start), lines.size());
    curl_slist* more =
        curl_slist_append(list, std::string(lines.substr(start, end - start)).c_str());
    if (more == nullptr) {
      curl_slist_free_all(list);
      return nullptr;
    }
    list = more;
    start = end + 2;
  }
  return std::unique_ptr<curl_slist, HeaderListDeleter>(list);
}

// libcurl's list of hosts that go direct: the environment's own, and every loopback host.
std::string LoopbackAndListed(const std::string& listed) {
  if (listed == "*") return listed;  // libcurl reads "*" as every host only on its own
  std::string hosts = "localhost,127.0.0.0/8,::1";
  if (!listed.empty()) hosts += "," + listed;
  return hosts;
}

}  // namespace

FetchFailure FetchHop(const FetchAddress& address, const std::string& headerLines,
                      const HopHandlers& handlers, const std::optional<HopProxy>& proxy) {
  if (!CurlReady()) return FetchFailure::kOther;
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  const std::unique_ptr<curl_slist, HeaderListDeleter> headers = HeaderList(headerLines);
  if (!easy || !headers) return FetchFailure::kOther;
  const std::string url = address.Url();
  Hop hop;
  hop.handlers = &handlers;

  CURL* handle = easy.get();
  curl_easy_setopt(handle, CURLOPT_SHARE, SharedFetchHandle::Instance().handle());
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // The target is sent as the shared code worked it out, dot segments and all.
  curl_easy_setopt(handle, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(handle, CURLOPT_USERAGENT, kDownloadUserAgent);
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  // The environment's proxy, but never for this machine itself, as the search decides.
  const std::string direct = LoopbackAndListed(ReadSystemProxy().bypass);
  curl_easy_setopt(handle, CURLOPT_NOPROXY, direct.c_str());
  if (proxy) {
    // An empty name keeps libcurl from the environment's proxy too.
    const std::string name = proxy->name.empty() ? "" : "http://" + proxy->name;
    curl_easy_setopt(handle, CURLOPT_PROXY, name.c_str());
    if (!proxy->user.empty()) {
      curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, proxy->user.c_str());
      curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, proxy->password.c_str());
      curl_easy_setopt(handle, CURLOPT_PROXYAUTH, CURLAUTH_BASIC | CURLAUTH_ONLY);
    }
  }
  curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &hop);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &hop);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &hop);
  return FailureOf(curl_easy_perform(handle), hop);
}

}  // namespace qoravel
