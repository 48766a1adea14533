/*
 * Chooses the search service and reports it on stderr. Open takes --host, else a non-empty
 * environment variable, else the settings file, checks the value with ParseServiceHost and records
 * the host, proxy choice and summary. With no value at all, it starts the built-in demo service
 * instead.
 */
#include "app/service.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "app/console.h"
#include "music/demo_service.h"
#include "music/proxy_setting.h"
#include "system/settings.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

constexpr char kHostVariable[] = "QORAVEL_HOST";
constexpr char kHostSection[] = "a";
constexpr char kHostKey[] = "host";
constexpr long kHighestPort = 65535;

// Letters, digits, dot, hyphen and underscore only, so a path, a user part or a bracket fails.
bool IsHostCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

// The proxy part of the service line; empty when the search goes direct.
std::string ProxySummary(const ProxyChoice& choice) {
  // An unusable proxy is still named, with where it came from, and the line says the search goes
  // direct.
  if (choice.shown.empty()) return {};
  if (!choice.usable) return "，代理 " + choice.shown + "（" + choice.source + "）不可用，直接连接";
  return "，代理：" + choice.shown + "（" + choice.source + "）";
}

}  // namespace

std::optional<std::string> ParseServiceHost(const std::string& text) {
  std::string host = text;
  constexpr std::string_view kScheme = "http://";
  if (host.size() >= kScheme.size() &&
      std::equal(kScheme.begin(), kScheme.end(), host.begin(),
                 [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
    host.erase(0, kScheme.size());
  }
  if (!host.empty() && host.back() == '/') host.pop_back();
  const std::size_t colon = host.find(':');
  const std::string name = host.substr(0, colon);
  if (name.empty() || !std::all_of(name.begin(), name.end(), IsHostCharacter)) return std::nullopt;
  if (colon != std::string::npos) {
    const std::string port = host.substr(colon + 1);
    // At most five digits, so stol never sees a number too long for it and never throws.
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    const long number = std::stol(port);
    if (number < 1 || number > kHighestPort) return std::nullopt;
  }
  return host;
}

Service::Service() = default;
Service::~Service() = default;

bool Service::Open(const Arguments& arguments) {
  const char* fromEnvironment = std::getenv(kHostVariable);
  std::string value;
  std::string source;
  if (arguments.host) {
    value = *arguments.host;
    source = "--host";
  } else if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
    value = fromEnvironment;
    source = kHostVariable;
  } else {
    // The settings file's value is in the code page and converted; the source then names the file.
    value = GbkToUtf8(ReadSetting(SettingsPath(), kHostSection, kHostKey, {}));
    source = GbkToUtf8(SettingsPath());
  }
  // Any empty value leads here, --host "" included, not only the case where none was given.
  if (value.empty()) {
    demo_ = std::make_unique<DemoService>();
    if (!demo_->Start()) {
      problem_ = "内置演示服务无法启动";
      PrintLine(stderr, "qoravel: " + problem_);
      return false;
    }
    host_ = demo_->host();
    summary_ = host_ + "（内置演示服务）";  // on this machine: never through a proxy
    PrintLine(stderr, "服务：" + summary_);
    return true;
  }
  const std::optional<std::string> host = ParseServiceHost(value);
  if (!host) {
    problem_ =
        "服务地址 " + value + "（" + source + "）不可用：应为 主机[:端口] 或 http://主机[:端口]";
    PrintLine(stderr, "qoravel: " + problem_);
    return false;
  }
  // host_ keeps the code-page form; the summary and the proxy choice use the UTF-8 form.
  host_ = Utf8ToGbk(*host);
  proxy_ = ChooseProxy(ReadProxySetting(), ReadSystemProxy(), *host, GbkToUtf8(SettingsPath()));
  summary_ = *host + "（" + source + "）" + ProxySummary(proxy_);
  PrintLine(stderr, "服务：" + summary_);
  return true;
}

}  // namespace qoravel
