#include "http/curl_global.h"
#include "http/fetch_answer.h"
#include "http/fetch_url.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "textcore/codepage.h"
#include "textcore/url_encode.h"

namespace qoravel {

namespace {

constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr long kMaxRedirects = 20;
constexpr long kConnectTimeoutSeconds = 60;
// Body pieces of up to 100 KB: as many bytes per read and write as curl's own tool moves.
constexpr long kReceiveBufferBytes = 102400;
// A download that brings less than one byte a second for a minute is given up, so that a
// silent server cannot hold a worker forever.
constexpr long kStallSeconds = 60;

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

struct Transfer {
  const FetchSink* sink = nullptr;
  const FetchOptions* options = nullptr;
  std::int64_t bytes = 0;
  FetchAnswer answer;        // of the answer whose headers are arriving or have arrived
  bool answerShown = false;  // onAnswer has seen the final answer
  bool stopped = false;      // we asked curl to stop
};

// The value of a header line "Name: value" when its name is `name` (any case), else nothing.
std::optional<std::string_view> HeaderValue(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') return std::nullopt;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return std::nullopt;
  }
  std::string_view value = line.substr(name.size() + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
    value.remove_suffix(1);
  return value;
}

// Every answer of a redirect chain passes here; each status line starts a new one.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  FetchAnswer& answer = transfer->answer;
  if (line.substr(0, 5) == "HTTP/") {
    answer = FetchAnswer{};
    const std::size_t blank = line.find(' ');
    if (blank != std::string_view::npos) answer.status = HeaderNumber(line.substr(blank + 1, 3));
  } else if (auto length = HeaderValue(line, "content-length")) {
    ReadContentLength(*length, answer);
  } else if (auto range = HeaderValue(line, "content-range")) {
    ReadContentRange(*range, answer);
  } else if (auto etag = HeaderValue(line, "etag")) {
    answer.etag = Text(*etag);
  } else if (auto modified = HeaderValue(line, "last-modified")) {
    answer.lastModified = Text(*modified);
  } else if (auto date = HeaderValue(line, "date")) {
    answer.date = Text(*date);
  }
  return size * count;
}

bool ShowAnswer(Transfer& transfer) {
  if (transfer.answerShown) return true;
  transfer.answerShown = true;
  const auto& onAnswer = transfer.options->onAnswer;
  return !onAnswer || onAnswer(transfer.answer);
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t length = size * count;
  if (!ShowAnswer(*transfer) || (length > 0 && !(*transfer->sink)(data, length))) {
    transfer->stopped = true;
    return 0;  // stops with a write error
  }
  transfer->bytes += static_cast<std::int64_t>(length);
  return length;
}

int OnProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  const FetchOptions& options = *transfer->options;
  if (options.stopRequested && options.stopRequested()) {
    transfer->stopped = true;
    return 1;
  }
  if (options.progress) options.progress(received, total > 0 ? total : -1);
  return 0;
}

FetchFailure FailureOf(CURLcode code, const Transfer& transfer) {
  if (transfer.stopped) return FetchFailure::kStopped;
  switch (code) {
    case CURLE_OK:
      return FetchFailure::kNone;
    case CURLE_UNSUPPORTED_PROTOCOL:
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
    case CURLE_TOO_MANY_REDIRECTS:
      return FetchFailure::kTooManyRedirects;
    default:
      return FetchFailure::kOther;
  }
}

}  // namespace

FetchResult FetchUrlTo(const Text& address, const FetchSink& sink, const FetchOptions& options) {
  FetchResult result;
  result.failure = FetchFailure::kBadAddress;
  if (address.empty()) return result;
  result.failure = FetchFailure::kOther;
  if (!CurlReady()) return result;
  CURLSH* share = SharedFetchHandle::Instance().handle();
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return result;
  std::unique_ptr<curl_slist, HeaderListDeleter> headers(curl_slist_append(nullptr, "Accept: */*"));
  if (options.rangeStart > 0 && !options.ifRange.empty()) {
    curl_slist* more = curl_slist_append(headers.get(), ("If-Range: " + options.ifRange).c_str());
    if (more == nullptr) return result;
  }
  const std::string range =
      options.rangeStart > 0 ? std::to_string(options.rangeStart) + "-" : std::string();
  const std::string url = EscapeAddress(GbkToUtf8(address));
  Transfer transfer;
  transfer.sink = &sink;
  transfer.options = &options;

  CURL* handle = easy.get();
  curl_easy_setopt(handle, CURLOPT_SHARE, share);
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(handle, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  if (!range.empty()) curl_easy_setopt(handle, CURLOPT_RANGE, range.c_str());
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  if (options.progress || options.stopRequested) {
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
  }

  const CURLcode code = curl_easy_perform(handle);
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
  // An answer without a body still has its head seen.
  if (code == CURLE_OK && !ShowAnswer(transfer)) transfer.stopped = true;
  result.failure = FailureOf(code, transfer);
  result.complete = result.failure == FetchFailure::kNone;
  result.bytes = transfer.bytes;
  return result;
}

}  // namespace qoravel
