#include "http/fetch_head.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "http/fetch_answer.h"

namespace qoravel {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

// The value of a header line "Name: value" when its name is `name` (any case), else nothing.
std::optional<std::string_view> HeaderValue(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') return std::nullopt;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return std::nullopt;
  }
  return Trimmed(line.substr(name.size() + 1));
}

// "HTTP/1.x NNN ..." into the status; 0 for a line that is no status line.
long StatusOf(std::string_view line) {
  if (line.size() < 12 || line.substr(0, 5) != "HTTP/" || line[8] != ' ') return 0;
  for (const char c : line.substr(9, 3)) {
    if (c < '0' || c > '9') return 0;
  }
  if (line.size() > 12 && line[12] != ' ' && line[12] != '\r' && line[12] != '\n') return 0;
  return HeaderNumber(line.substr(9, 3));
}

}  // namespace

void FetchHead::ReadLine(std::string_view line) {
  if (line.substr(0, 5) == "HTTP/") {
    answer_ = FetchAnswer{};
    location_.clear();
    answer_.status = StatusOf(line);
    isHttp_ = answer_.status != 0;
  } else if (auto length = HeaderValue(line, "content-length")) {
    ReadContentLength(*length, answer_);
  } else if (auto range = HeaderValue(line, "content-range")) {
    ReadContentRange(*range, answer_);
  } else if (auto etag = HeaderValue(line, "etag")) {
    answer_.etag = Text(*etag);
  } else if (auto modified = HeaderValue(line, "last-modified")) {
    answer_.lastModified = Text(*modified);
  } else if (auto retryAfter = HeaderValue(line, "retry-after")) {
    answer_.retryAfter = Text(*retryAfter);
  } else if (auto date = HeaderValue(line, "date")) {
    answer_.date = Text(*date);
  } else if (auto location = HeaderValue(line, "location")) {
    location_ = std::string(*location);
  }
}

FetchHead ReadHeadBlock(std::string_view block) {
  FetchHead head;
  std::size_t at = 0;
  while (at < block.size()) {
    const std::size_t end = std::min(block.find("\r\n", at), block.size());
    head.ReadLine(block.substr(at, end - at));
    at = end + 2;
  }
  return head;
}

}  // namespace qoravel
