#include "http/proxy_choice.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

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
  value = value.substr(0, value.find('/'));
  RequestProxy proxy;
  if (const std::size_t at = value.rfind('@'); at != std::string_view::npos) {
    const std::string_view userInfo = value.substr(0, at);
    const std::size_t colon = userInfo.find(':');
    proxy.user = Utf8ToGbk(PercentDecode(userInfo.substr(0, colon)));
    if (colon != std::string_view::npos) {
      proxy.password = Utf8ToGbk(PercentDecode(userInfo.substr(colon + 1)));
    }
    value.remove_prefix(at + 1);
  }
  const std::string host = HostOf(value);
  const bool named = std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("-._[]:").find(c) != std::string_view::npos;
  });
  if (host.empty() || !named) return std::nullopt;
  const std::string_view rest = value.substr(value.starts_with('[') ? value.find(']') + 1 : 0);
  const std::size_t colon = rest.find(':');
  int port = 80;
  if (colon != std::string_view::npos) {
    const std::string_view digits = rest.substr(colon + 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (error != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535) {
      return std::nullopt;
    }
  }
  proxy.proxy = host + ":" + std::to_string(port);
  return proxy;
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
