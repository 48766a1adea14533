/*
 * Turns a response's UTF-16 header block into GBK text and reads it line by line. The status text
 * comes from the first line. Every spelling of the cookie header name becomes "Set-Cookie" before
 * the split, so the later search finds it. Cookie entries and Location values are gathered, and
 * the new cookies are merged only when the caller supplied cookies.
 */
#include "http/response_headers.h"

#include "http/cookies.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

constexpr int kStatusStart = 10;  // first byte after an eight-byte version such as "HTTP/1.1 "

Text StatusTextOf(const Text& headers) {
  // Positions count from 1. In "HTTP/1.1 200 OK\r\n" the CR is at 16, so 6 bytes are cut, giving
  // "200 OK"; with no CR LF after the status line the tests show an empty result.
  int lineEnd = TextFind(headers, "\r\n", kStatusStart);
  return TextMid(headers, kStatusStart, lineEnd - kStatusStart);
}

Text CookieEntryOf(const Text& line) {
  // The entry stops at the first ";", dropping attributes such as "Path=/". A line without ";"
  // keeps everything but the name and colon, then loses its outer blanks.
  Text entry = TextFind(line, ";") != -1
                   ? TextBetween(line, "Set-Cookie:", ";")
                   : TextReplace(line, "Set-Cookie:", {}, std::nullopt, std::nullopt, false);
  return TextTrim(entry);
}

}  // namespace

void ScanResponseHeaders(const ByteBuffer& headerBlock, Text& statusText, Text& responseHeaders,
                         Text& newCookies, Text& location, Text& cookies, bool cookiesSupplied) {
  responseHeaders = Utf16ToGbk(headerBlock);
  statusText = StatusTextOf(responseHeaders);
  responseHeaders =
      TextReplace(responseHeaders, "Set-Cookie", "Set-Cookie", std::nullopt, std::nullopt, false);
  TextArray lines = TextSplit(responseHeaders, "\r\n");
  for (int i = 1; i <= lines.Count(); ++i) {
    const Text& line = lines.At(i);
    if (TextFind(line, "Set-Cookie") != -1) {
      newCookies.append(CookieEntryOf(line)).append("; ");
    }
    if (TextCompare(TextLeft(line, 10), "Location: ", false) == 0) {
      location = TextMid(line, 11, TextLength(line) - 10);
    }
  }
  // Drops the "; " after the last entry; with no entries the tests show an empty result.
  newCookies = TextLeft(newCookies, TextLength(newCookies) - 2);
  if (cookiesSupplied) (void)MergeCookies(cookies, newCookies);
}

Text TextBetween(const Text& text, const Text& left, const Text& right, int start,
                 bool ignoreCase) {
  const Text quoteToken = "#引号"_gbk;
  Text leftMarker = TextReplace(left, quoteToken, "\"", std::nullopt, std::nullopt, true);
  Text rightMarker = TextReplace(right, quoteToken, "\"", std::nullopt, std::nullopt, true);
  int a = TextFind(text, leftMarker, start, ignoreCase);
  if (a != -1) a += TextLength(leftMarker);
  // The right marker is searched from just past the left one, so for "<>" both positions are 2 and
  // the text between is empty.
  int b = TextFind(text, rightMarker, a, ignoreCase);
  if (a == -1 || b == -1) return {};
  return TextMid(text, a, b - a);
}

}  // namespace qoravel
