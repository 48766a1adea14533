// The user's configured proxy as Windows keeps it, written the way the Internet settings write it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "http/system_proxy.h"

namespace qoravel {
namespace {

// The DefaultConnectionSettings value under this key holds the block. The test writes the current
// user's own settings here and removes the value at the end.
constexpr wchar_t kConnections[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";

// The settings block: a header (magic, a counter, flags), then each text as its length and bytes.
std::vector<BYTE> SettingsBlock(const std::string& proxy, const std::string& bypass) {
  constexpr DWORD kMagic = 0x46, kNamedProxy = 0x2 | 0x1;
  std::vector<BYTE> block;
  auto add = [&block](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const BYTE*>(data);
    block.insert(block.end(), bytes, bytes + size);
  };
  // Each text goes in as its DWORD byte count and then its bytes, with no terminator:
  // "*.intra;<local>" becomes 15 followed by 15 bytes.
  auto addText = [&add](const std::string& text) {
    const auto size = static_cast<DWORD>(text.size());
    add(&size, sizeof size);
    add(text.data(), text.size());
  };
  const DWORD header[] = {kMagic, 1, kNamedProxy};
  add(header, sizeof header);
  addText(proxy);
  addText(bypass);
  addText("");  // no configuration script
  block.resize(block.size() + 32, 0);
  return block;
}

// ASSERT_EQ leaves this helper on failure. The key is opened with set access only, which is enough
// to write the value.
void WriteSettings(const std::vector<BYTE>& block) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kConnections, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, L"DefaultConnectionSettings", 0, REG_BINARY, block.data(),
                           static_cast<DWORD>(block.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// Three shapes of the configured proxy: a bare host:port taken whole, a per-scheme list from which
// the http entry is picked, and a list without one, which gives an empty value. The bypass list
// comes back as written.
TEST(ReadSystemProxyTest, TakesTheHttpEntryOfTheUsersProxy) {
  const std::pair<std::string, std::string> cases[] = {
      {"proxy.example:3128", "proxy.example:3128"},
      {"https=s.example:443;http=h.example:8080", "h.example:8080"},
      {"https=s.example:443", ""},
  };
  for (const auto& [configured, expected] : cases) {
    WriteSettings(SettingsBlock(configured, "*.intra;<local>"));
    const SystemProxy proxy = ReadSystemProxy();
    EXPECT_EQ(proxy.value, expected) << configured;
    EXPECT_EQ(proxy.bypass, "*.intra;<local>") << configured;
  }
  // With the value removed, the read names no proxy.
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kConnections, L"DefaultConnectionSettings");
  EXPECT_EQ(ReadSystemProxy().value, "");
}

}  // namespace
}  // namespace qoravel
