// Percent-encoding of a text for the query of an address, and the escaping of whole addresses.
#pragma once

#include <string>
#include <string_view>

#include "textcore/text.h"

namespace qoravel {

// Every byte becomes "%XX" (capital digits) unless keepSafeChars keeps - . 0-9 A-Z a-z as they are;
// asUtf8 encodes the bytes of the text's UTF-8 form instead of its code page 936 bytes.
[[nodiscard]] Text UrlEncode(const Text& text, bool keepSafeChars = false, bool asUtf8 = false);

// An address as the platform's HTTP clients send it: in the path, query and fragment, a blank and
// every byte above 0x7F become "%XX" (capital digits); nothing else is touched, so escapes
// already present stay as written. Takes and returns UTF-8.
[[nodiscard]] std::string EscapeAddress(std::string_view utf8Address);

// "%XX" escapes decoded (either case of digits); anything else, a broken escape included, kept.
[[nodiscard]] std::string PercentDecode(std::string_view text);

// The text with A-Z in lower case, every other byte as it is (host names, schemes, header names).
[[nodiscard]] std::string AsciiLower(std::string_view text);

}  // namespace qoravel
