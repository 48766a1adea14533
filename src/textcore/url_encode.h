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

}  // namespace qoravel
