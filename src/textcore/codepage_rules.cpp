#include "textcore/codepage_rules.h"

#include "textcore/codepage_backend.h"
#include "textcore/utf8_codec.h"

namespace qoravel::codepage_rules {

using codepage_backend::kAnsiCodePage;
using codepage_backend::kGbkCodePage;
using codepage_backend::kUtf8CodePage;

namespace {

bool IsGbk(unsigned codePage) { return codePage == kGbkCodePage || codePage == kAnsiCodePage; }

// Whether byte may follow a lead byte in a two-byte character of code page 936.
bool IsGbkTrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFE);
}

bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// Code page 936 as the platform reads it: a lead byte (81-FE) takes the byte after it as its
// second byte whatever that byte is; a pair whose second byte cannot be one, and a lead byte
// with nothing after it, read as "?". ICU would read such a second byte again on its own (a
// quote after a stray lead byte stays a quote) and give U+FFFD; these pieces are read here, the
// same on every platform, and everything else by the platform.
bool AppendDecodedGbk(std::string_view bytes, unsigned codePage, std::u16string& out) {
  std::size_t from = 0;
  const auto flushBrokenPiece = [&](std::size_t at, std::size_t length) {
    if (!codepage_backend::AppendDecoded(bytes.substr(from, at - from), codePage, out)) {
      return false;
    }
    out.push_back(u'?');
    from = at + length;
    return true;
  };
  for (std::size_t i = 0; i < bytes.size();) {
    if (!IsGbkLeadByte(static_cast<unsigned char>(bytes[i]))) {
      ++i;
      continue;
    }
    if (i + 1 == bytes.size()) {
      if (!flushBrokenPiece(i, 1)) return false;
      break;
    }
    if (!IsGbkTrailByte(static_cast<unsigned char>(bytes[i + 1])) && !flushBrokenPiece(i, 2)) {
      return false;
    }
    i += 2;
  }
  return codepage_backend::AppendDecoded(bytes.substr(from), codePage, out);
}

}  // namespace

// UTF-8 goes through the shared codec on every platform, code page 936 through its shared pair
// rule; the other code pages through the platform's converters.
bool AppendDecoded(std::string_view bytes, unsigned codePage, std::u16string& out) {
  if (codePage == kUtf8CodePage) {
    utf8_codec::AppendDecoded(bytes, out);
    return true;
  }
  if (IsGbk(codePage)) return AppendDecodedGbk(bytes, codePage, out);
  return codepage_backend::AppendDecoded(bytes, codePage, out);
}

bool AppendEncoded(std::u16string_view units, unsigned codePage, std::string& out) {
  if (codePage == kUtf8CodePage) {
    utf8_codec::AppendEncoded(units, out);
    return true;
  }
  return codepage_backend::AppendEncoded(units, codePage, out);
}

}  // namespace qoravel::codepage_rules
