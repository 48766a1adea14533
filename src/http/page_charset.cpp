#include "http/page_charset.h"

#include <algorithm>
#include <cctype>

#include "regex/regex_object.h"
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

void ConvertPageCharset(Text& pageText, std::string_view body) {
  const Text searched = TextLeft(pageText, kSearchedBytes);
  // Most pages declare nothing: the pattern is compiled only when it could match. It folds case
  // beyond ASCII too, so any byte above 0x7F leaves the decision to it.
  const bool ascii = std::all_of(searched.begin(), searched.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii && TextFind(searched, "charset=", std::nullopt, true) == -1) return;
  RegexObject regex;
  if (!regex.CompileAndExecute(kMetaCharsetPattern, searched)) return;
  Text charset = regex.SubMatchText(1, 1);
  if (TextLength(charset) > 0 && TextCompare(charset, "gbk") != 0 &&
      TextCompare(charset, "gb2312") != 0) {
    pageText = DecodeCharset(body, charset);
  }
}

}  // namespace qoravel
