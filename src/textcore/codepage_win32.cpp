// The code-page converters on the platform's own MultiByteToWideChar and WideCharToMultiByte, each
// conversion a size query and then the conversion, with the flags the system names (none here;
// the composite check is composite_check.cpp's, shared). Page charsets are looked up in a table of
// the labels pages use.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "textcore/codepage_backend.h"

namespace qoravel::codepage_backend {
namespace {

// The code page numbers of UTF-16, which the platform functions do not convert: done here.
constexpr unsigned kUtf16Le = 1200;
constexpr unsigned kUtf16Be = 1201;
constexpr unsigned kUtf16WithMark = 1;  // byte-order mark decides, big-endian without one
constexpr unsigned kGb18030 = 54936;

unsigned Resolve(unsigned codePage) { return codePage == kAnsiCodePage ? kGbkCodePage : codePage; }

struct CharsetLabel {
  const char* label;
  unsigned codePage;
};

// The labels pages carry, lower case, and the code page each names.
constexpr CharsetLabel kCharsetLabels[] = {
    {"utf-8", 65001},
    {"utf8", 65001},
    {"unicode-1-1-utf-8", 65001},
    {"gbk", 936},
    {"gb2312", 936},
    {"gb_2312", 936},
    {"gb_2312-80", 936},
    {"csgb2312", 936},
    {"x-gbk", 936},
    {"cp936", 936},
    {"ms936", 936},
    {"windows-936", 936},
    {"euc-cn", 936},
    {"chinese", 936},
    {"iso-ir-58", 936},
    {"gb18030", kGb18030},
    {"big5", 950},
    {"big5-hkscs", 950},
    {"cn-big5", 950},
    {"x-x-big5", 950},
    {"cp950", 950},
    {"shift_jis", 932},
    {"shift-jis", 932},
    {"sjis", 932},
    {"x-sjis", 932},
    {"ms_kanji", 932},
    {"windows-31j", 932},
    {"cp932", 932},
    {"euc-jp", 20932},
    {"euc-kr", 949},
    {"ks_c_5601-1987", 949},
    {"korean", 949},
    {"cp949", 949},
    {"us-ascii", 20127},
    {"ascii", 20127},
    {"iso-8859-1", 28591},
    {"latin1", 28591},
    {"iso_8859-1", 28591},
    {"l1", 28591},
    {"iso-8859-2", 28592},
    {"iso-8859-5", 28595},
    {"iso-8859-7", 28597},
    {"iso-8859-9", 28599},
    {"iso-8859-15", 28605},
    {"koi8-r", 20866},
    {"koi8-u", 21866},
    {"windows-874", 874},
    {"windows-1250", 1250},
    {"windows-1251", 1251},
    {"windows-1252", 1252},
    {"windows-1253", 1253},
    {"windows-1254", 1254},
    {"windows-1255", 1255},
    {"windows-1256", 1256},
    {"windows-1257", 1257},
    {"windows-1258", 1258},
    {"utf-16", kUtf16WithMark},
    {"utf-16le", kUtf16Le},
    {"utf-16be", kUtf16Be},
    {"unicode", kUtf16WithMark},
};

bool CodePageFor(const std::string& charset, unsigned& codePage) {
  std::string lower = charset;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const CharsetLabel& entry : kCharsetLabels) {
    if (lower == entry.label) {
      codePage = entry.codePage;
      return true;
    }
  }
  return false;
}

// UTF-16 bytes in the given order; an odd last byte becomes U+FFFD, as a malformed sequence does.
void AppendUtf16(std::string_view bytes, bool bigEndian, std::u16string& out) {
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    out.push_back(static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first));
  }
  if (bytes.size() % 2 != 0) out.push_back(u'\uFFFD');
}

void AppendUtf16WithMark(std::string_view bytes, std::u16string& out) {
  bool bigEndian = true;
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    bigEndian = false;
    bytes.remove_prefix(2);
  } else if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') {
    bytes.remove_prefix(2);
  }
  AppendUtf16(bytes, bigEndian, out);
}

// No flags: a character a code page lacks takes the code page's best-fit mapping where it has
// one, else its default character, the same bytes the ICU converters give.
constexpr DWORD kEncodeFlags = 0;

// The multibyte code pages here have no character beyond the BMP: a surrogate pair stands as one
// unit that none of them has, so that it gives one substitute rather than two.
std::u16string OneUnitPerCharacter(std::u16string_view units) {
  std::u16string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const bool pair = units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < units.size() &&
                      units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
    out.push_back(pair ? u'\uFFFF' : units[i]);
    if (pair) ++i;
  }
  return out;
}

}  // namespace

bool IsAsciiCompatible(unsigned codePage) {
  return codePage == kAnsiCodePage || codePage == kGbkCodePage || codePage == kUtf8CodePage;
}

bool AppendDecoded(std::string_view bytes, unsigned codePage, std::u16string& out) {
  codePage = Resolve(codePage);
  if (!IsValidCodePage(codePage)) return false;
  if (bytes.empty()) return true;
  const int length = static_cast<int>(bytes.size());
  const int needed = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
  if (needed <= 0) return false;
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(needed));
  const int written = MultiByteToWideChar(codePage, 0, bytes.data(), length,
                                          reinterpret_cast<wchar_t*>(out.data() + start), needed);
  out.resize(start + static_cast<std::size_t>(std::max(written, 0)));
  return written > 0;
}

namespace {

// GB 18030 where the platform lacks its code page (Wine): the one- and two-byte sequences are
// those of code page 936; a four-byte sequence stands for a character beyond it, read as one
// unknown character below U+10000 and by its plain arithmetic above.
void AppendGb18030ByCodePage936(std::string_view bytes, std::u16string& out) {
  const auto byteAt = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const bool fourBytes = i + 3 < bytes.size() && byteAt(i) >= 0x81 && byteAt(i) <= 0xFE &&
                           byteAt(i + 1) >= 0x30 && byteAt(i + 1) <= 0x39;
    if (!fourBytes) {
      i += byteAt(i) >= 0x81 && byteAt(i) <= 0xFE && i + 1 < bytes.size() ? 2 : 1;
      continue;
    }
    (void)AppendDecoded(bytes.substr(runStart, i - runStart), kGbkCodePage, out);
    const long linear = ((byteAt(i) - 0x81L) * 10 + (byteAt(i + 1) - 0x30)) * 1260 +
                        (byteAt(i + 2) - 0x81L) * 10 + (byteAt(i + 3) - 0x30);
    constexpr long kFirstSupplementary = (0x90L - 0x81) * 12600;
    const long supplementary = linear - kFirstSupplementary;
    if (supplementary >= 0 && supplementary < 0x100000) {
      out.push_back(static_cast<char16_t>(0xD800 + (supplementary >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (supplementary & 0x3FF)));
    } else {
      out.push_back(u'\uFFFD');
    }
    i += 4;
    runStart = i;
  }
  (void)AppendDecoded(bytes.substr(runStart), kGbkCodePage, out);
}

}  // namespace

bool AppendEncoded(std::u16string_view units, unsigned codePage, std::string& out) {
  codePage = Resolve(codePage);
  if (!IsValidCodePage(codePage)) return false;
  if (units.empty()) return true;
  std::u16string single;
  if (codePage != kUtf8CodePage) {
    single = OneUnitPerCharacter(units);
    units = single;
  }
  const auto* wide = reinterpret_cast<const wchar_t*>(units.data());
  const int length = static_cast<int>(units.size());
  const int needed =
      WideCharToMultiByte(codePage, kEncodeFlags, wide, length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return false;
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(needed));
  const int written = WideCharToMultiByte(codePage, kEncodeFlags, wide, length, out.data() + start,
                                          needed, nullptr, nullptr);
  out.resize(start + static_cast<std::size_t>(std::max(written, 0)));
  return written > 0;
}

bool AppendDecodedCharset(std::string_view bytes, const std::string& charset, std::u16string& out) {
  unsigned codePage = 0;
  if (!CodePageFor(charset, codePage)) return false;
  switch (codePage) {
    case kUtf16WithMark:
      AppendUtf16WithMark(bytes, out);
      return true;
    case kUtf16Le:
    case kUtf16Be:
      AppendUtf16(bytes, codePage == kUtf16Be, out);
      return true;
    case kGb18030:
      if (IsValidCodePage(kGb18030)) return AppendDecoded(bytes, codePage, out);
      AppendGb18030ByCodePage936(bytes, out);
      return true;
    default:
      return AppendDecoded(bytes, codePage, out);
  }
}

}  // namespace qoravel::codepage_backend
