#include "http/fetch_address.h"

#include "textcore/url_encode.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

namespace qoravel {
namespace {

bool HasControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// A host name as an address may carry it: letters, digits and "-._~", or an IP literal in
// brackets. A blank or an escaped byte names no host.
bool IsHostName(std::string_view host) {
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
    return std::all_of(host.begin(), host.end(), [](char c) {
      return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.';
    });
  }
  return std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_' ||
           c == '~';
  });
}

// "host[:port]" into host and port; false for a port that is no number from 1 to 65535.
bool ReadHostAndPort(std::string_view hostPort, FetchAddress& address) {
  const std::size_t bracket = hostPort.rfind(']');
  const std::size_t colon = hostPort.rfind(':');
  const bool hasPort =
      colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket);
  address.host = AsciiLower(hostPort.substr(0, hasPort ? colon : hostPort.size()));
  if (address.host.empty() || !IsHostName(address.host)) return false;
  if (!hasPort || colon + 1 == hostPort.size()) return true;  // "host:" names no port
  const std::string_view digits = hostPort.substr(colon + 1);
  int port = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  if (error != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535) {
    return false;
  }
  address.port = port;
  return true;
}

// The folder part of a target's path: everything up to its last "/".
std::string_view FolderOf(std::string_view target) {
  const std::string_view path = target.substr(0, target.find('?'));
  return path.substr(0, path.rfind('/') + 1);
}

// The path with its "." and ".." segments worked out (RFC 3986, 5.2.4), so that both platforms
// ask for the same target.
std::string RemoveDotSegments(std::string_view path) {
  std::vector<std::string_view> segments;
  std::size_t start = 1;  // past the leading "/"
  for (;;) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, end - start);
    const bool last = end == path.size();
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
      if (last) segments.emplace_back();
    } else if (segment == ".") {
      if (last) segments.emplace_back();
    } else {
      segments.push_back(segment);
    }
    if (last) break;
    start = end + 1;
  }
  std::string out;
  for (const std::string_view segment : segments) out.append("/").append(segment);
  return out.empty() ? "/" : out;
}

}  // namespace

std::string FetchAddress::Origin() const {
  return std::string(secure ? "https://" : "http://") + host + ":" + std::to_string(port);
}

std::string FetchAddress::Url() const { return Origin() + target; }

std::optional<FetchAddress> ParseFetchAddress(std::string_view url) {
  if (HasControlByte(url)) return std::nullopt;
  url = url.substr(0, url.find('#'));
  const std::size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return std::nullopt;
  FetchAddress address;
  const std::string scheme = AsciiLower(url.substr(0, schemeEnd));
  if (scheme != "http" && scheme != "https") return std::nullopt;
  address.secure = scheme == "https";
  address.port = address.secure ? 443 : 80;
  const std::size_t authorityStart = schemeEnd + 3;
  const std::size_t objectStart = std::min(url.find_first_of("/?", authorityStart), url.size());
  std::string_view authority = url.substr(authorityStart, objectStart - authorityStart);
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view userInfo = authority.substr(0, at);
    const std::size_t colon = userInfo.find(':');
    address.user = PercentDecode(userInfo.substr(0, colon));
    if (colon != std::string_view::npos)
      address.password = PercentDecode(userInfo.substr(colon + 1));
    authority.remove_prefix(at + 1);
  }
  if (!ReadHostAndPort(authority, address)) return std::nullopt;
  const std::string_view object = url.substr(objectStart);
  const std::size_t query = std::min(object.find('?'), object.size());
  const std::string_view path = object.substr(0, query);
  address.target = (path.empty() ? std::string("/") : RemoveDotSegments(path)) +
                   std::string(object.substr(query));
  return address;
}

std::optional<FetchAddress> ResolveLocation(const FetchAddress& base, std::string_view location) {
  while (!location.empty() && (location.front() == ' ' || location.front() == '\t')) {
    location.remove_prefix(1);
  }
  if (location.empty()) return std::nullopt;
  const std::string scheme = base.secure ? "https:" : "http:";
  std::string absolute;
  if (location.find("://") != std::string_view::npos &&
      location.find("://") < location.find_first_of("/?")) {
    absolute = location;
  } else if (location.starts_with("//")) {
    absolute = scheme + std::string(location);
  } else if (location.front() == '/') {
    absolute = base.Origin() + std::string(location);
  } else if (location.front() == '?') {
    const std::string_view path = std::string_view(base.target).substr(0, base.target.find('?'));
    absolute = base.Origin() + std::string(path) + std::string(location);
  } else {
    absolute = base.Origin() + std::string(FolderOf(base.target)) + std::string(location);
  }
  return ParseFetchAddress(EscapeAddress(absolute));
}

}  // namespace qoravel
