#include "http/proxy_choice.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "http/fetch_address.h"
#include "textcore/codepage.h"
#include "textcore/url_encode.h"

namespace qoravel {
namespace {

// The host of "HOST[:PORT]" or "[v6]:PORT", lower case.
std::string HostOf(std::string_view hostPort) {
  if (hostPort.starts_with('[')) return AsciiLower(hostPort.substr(0, hostPort.find(']') + 1));
  return AsciiLower(hostPort.substr(0, hostPort.find(':')));
}

bool IsLoopback(const std::string& host) {
  return host == "localhost" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

std::vector<std::string> BypassEntries(std::string_view bypass) {
  std::vector<std::string> entries;
  std::size_t at = 0;
  while (at <= bypass.size()) {
    const std::size_t end = std::min(bypass.find_first_of(",;", at), bypass.size());
    std::string_view entry = bypass.substr(at, end - at);
    while (!entry.empty() && std::isspace(static_cast<unsigned char>(entry.front()))) {
      entry.remove_prefix(1);
    }
    while (!entry.empty() && std::isspace(static_cast<unsigned char>(entry.back()))) {
      entry.remove_suffix(1);
    }
    if (!entry.empty()) entries.push_back(AsciiLower(entry));
    at = end + 1;
  }
  return entries;
}

bool Matches(const std::string& host, std::string entry) {
  if (entry == "*") return true;
  if (entry == "<local>") return host.find('.') == std::string::npos;
  if (entry.starts_with("*")) entry.erase(0, 1);
  if (entry.starts_with(".")) entry.erase(0, 1);
  entry = HostOf(entry);
  if (entry.empty()) return false;
  return host == entry || (host.size() > entry.size() && host.ends_with(entry) &&
                           host[host.size() - entry.size() - 1] == '.');
}

}  // namespace

std::optional<RequestProxy> ParseProxyValue(std::string_view value) {
  if (const std::size_t scheme = value.find("://"); scheme != std::string_view::npos) {
    if (AsciiLower(value.substr(0, scheme)) != "http") return std::nullopt;
    value.remove_prefix(scheme + 3);
  }
  // What follows a "/" is no part of a proxy; the rest is read as any address's authority is,
  // except that "host:" names no port here.
  const std::string_view authority = value.substr(0, value.find('/'));
  if (authority.ends_with(':') || authority.find_first_of("?#") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::optional<FetchAddress> address = ParseFetchAddress("http://" + std::string(authority));
  if (!address) return std::nullopt;
  return RequestProxy{address->host + ":" + std::to_string(address->port), Utf8ToGbk(address->user),
                      Utf8ToGbk(address->password)};
}

bool BypassesProxy(std::string_view host, std::string_view bypass) {
  const std::string name = HostOf(host);
  if (IsLoopback(name)) return true;
  const std::vector<std::string> entries = BypassEntries(bypass);
  return std::any_of(entries.begin(), entries.end(),
                     [&name](const std::string& entry) { return Matches(name, entry); });
}

ProxyChoice ChooseProxy(const std::optional<std::string>& setting, const SystemProxy& system,
                        std::string_view host, const std::string& settingSource) {
  ProxyChoice choice;
  const std::string value = setting ? *setting : system.value;
  if (value.empty() || BypassesProxy(host, setting ? std::string() : system.bypass)) {
    return choice;
  }
  choice.source = setting ? settingSource : system.source;
  const std::optional<RequestProxy> parsed = ParseProxyValue(value);
  choice.usable = parsed.has_value();
  choice.shown = parsed ? std::string(parsed->proxy) : value;
  if (parsed) choice.use = *parsed;
  return choice;
}

}  // namespace qoravel
