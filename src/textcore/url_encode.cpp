/*
 * Percent-encodes texts and addresses and decodes escapes, all byte by byte with no state kept
 * between calls. UrlEncode first turns the text into UTF-8 when asked, then escapes every byte, or
 * every byte outside the safe set when asked to keep it. EscapeAddress copies the address up to
 * its path, query or fragment, then escapes only blanks and bytes above 0x7F. PercentDecode undoes
 * well-formed "%XX" escapes, and AsciiLower lowers ASCII letters only.
 */
#include "textcore/url_encode.h"

#include <charconv>

#include "textcore/codepage.h"

namespace qoravel {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendEscaped(unsigned char byte, std::string& out) {
  out.push_back('%');
  // High nibble first, then low: the byte 0xC4 becomes "%C4".
  out.push_back(kHexDigits[byte >> 4]);
  out.push_back(kHexDigits[byte & 0x0F]);
}

// The characters copied as they are when asked for: "-", ".", digits and ASCII letters.
bool IsSafeCharacter(unsigned char byte) {
  return byte == '-' || byte == '.' || (byte >= '0' && byte <= '9') ||
         (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

}  // namespace

Text UrlEncode(const Text& text, bool keepSafeChars, bool asUtf8) {
  if (text.empty()) return {};
  const Text bytes = asUtf8 ? GbkToUtf8(text) : text;
  Text result;
  // Three output bytes per input byte is the most needed, reached when every byte is escaped.
  result.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (keepSafeChars && IsSafeCharacter(byte)) {
      result.push_back(c);
    } else {
      AppendEscaped(byte, result);
    }
  }
  return result;
}

std::string EscapeAddress(std::string_view utf8Address) {
  std::string result;
  result.reserve(utf8Address.size());
  // The host is left alone: only what follows the authority names the object on the server.
  std::size_t authority = utf8Address.find("://");
  // Without "://" the search for the object starts at 0, so in "a/b c" the "a" is kept and
  // escaping starts at "/".
  authority = authority == std::string_view::npos ? 0 : authority + 3;
  std::size_t objectStart = utf8Address.find_first_of("/?#", authority);
  // An address with no path, query or fragment is copied whole and nothing in it is escaped.
  if (objectStart == std::string_view::npos) objectStart = utf8Address.size();
  result.append(utf8Address.substr(0, objectStart));
  for (const char c : utf8Address.substr(objectStart)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == ' ' || byte > 0x7F) {
      AppendEscaped(byte, result);
    } else {
      result.push_back(c);
    }
  }
  return result;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned value = 0;
    const char* digits = text.data() + i + 1;
    // An escape needs both digits present (i + 2 < size) and from_chars must take exactly those
    // two as hex, so "%4G" or a '%' near the end is copied unchanged.
    if (text[i] == '%' && i + 2 < text.size() &&
        std::from_chars(digits, digits + 2, value, 16).ptr == digits + 2) {
      out.push_back(static_cast<char>(value));
      // Skips the two digits; the loop's ++i then moves past the second one.
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace qoravel
