// Re-decoding of a page that declares a charset other than the two names of code page 936,
// through the code-page backend. Runs on the thread of HttpRequest, with a RegexObject of its own
// when the page could declare one.
#pragma once

#include <string_view>

#include "textcore/text.h"

namespace qoravel {

// Looks for "<meta ... charset=NAME" in the first 1024 bytes of pageText; when NAME is neither
// "gbk" nor "gb2312" (exact), pageText becomes the body decoded from NAME.
// body is read before pageText changes, so it may be a view
// of pageText itself.
void ConvertPageCharset(Text& pageText, std::string_view body);

// The charset a page's label names: the labels of the Simplified Chinese code page (gb2312, gbk,
// x-gbk, csgb2312, chinese, iso-ir-58, gb_2312-80) name code page 936 ("gbk") and "gb18030"
// names GB 18030, in any case; any other label is passed on as it is.
[[nodiscard]] Text PageCharsetName(const Text& label);

// The bytes read in the charset the label names (PageCharsetName, else any name or alias the
// platform knows, case-insensitive), as code page 936 text up to its first NUL; empty when no
// such charset is known. A leading byte-order
// mark is dropped.
[[nodiscard]] Text DecodeCharset(std::string_view bytes, const Text& charset);

}  // namespace qoravel
