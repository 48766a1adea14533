#include "music/proxy_setting.h"

#include "system/settings.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

constexpr char kSection[] = "a";
constexpr char kKey[] = "proxy";
// A value no settings line can hold: the key is absent.
constexpr char kAbsent[] = "\x01";

}  // namespace

std::optional<std::string> ReadProxySetting() {
  const Text value = ReadSetting(SettingsPath(), kSection, kKey, kAbsent);
  if (value == kAbsent) return std::nullopt;
  return GbkToUtf8(value);
}

std::optional<RequestProxy> DownloadProxy() {
  const std::optional<std::string> setting = ReadProxySetting();
  if (!setting) return std::nullopt;
  return ParseProxyValue(*setting).value_or(RequestProxy{});
}

}  // namespace qoravel
