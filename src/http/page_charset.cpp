#include "http/page_charset.h"

#include <algorithm>
#include <cctype>

#include "textcore/codepage.h"

namespace qoravel {
namespace {

const Text kMetaCharsetPattern = R"(<meta.+?charset=[^\w]?([-\w]+))";
constexpr int kSearchedBytes = 1024;  // a declaration further into the page is not looked for

// Labels pages use for the Simplified Chinese code page. Read strictly, "gb2312" is the EUC-CN
// table, which garbles the GBK characters such pages hold in practice, so every one of them is
// read as code page 936, as browsers do.
constexpr const char* kCodePage936Labels[] = {"gb2312",  "gbk",       "x-gbk",     "csgb2312",
                                              "chinese", "iso-ir-58", "gb_2312-80"};

}  // namespace

Text PageCharsetName(const Text& label) {
  Text lower = label;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* gbkLabel : kCodePage936Labels) {
    if (lower == gbkLabel) return "gbk";
  }
  if (lower == "gb18030") return "gb18030";
  return label;
}

Text DecodeCharset(std::string_view bytes, const Text& charset) {
  return CharsetToGbk(bytes, PageCharsetName(charset));
}

void ConvertPageCharset(RegexObject& regex, Text& pageText, std::string_view body) {
  if (!regex.CompileAndExecute(kMetaCharsetPattern, TextLeft(pageText, kSearchedBytes))) return;
  Text charset = regex.SubMatchText(1, 1);
  if (TextLength(charset) > 0 && TextCompare(charset, "gbk") != 0 &&
      TextCompare(charset, "gb2312") != 0) {
    pageText = DecodeCharset(body, charset);
  }
}

}  // namespace qoravel
