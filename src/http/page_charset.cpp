#include "http/page_charset.h"

#include "http/message_pump.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

const Text kMetaCharsetPattern = R"(<meta.+?charset=[^\w]?([-\w]+))";
constexpr int kSearchedBytes = 1024;  // a declaration further into the page is not looked for

}  // namespace

Text DecodeCharset(std::string_view bytes, const Text& charset) {
  return CharsetToGbk(bytes, charset);
}

void ConvertPageCharset(RegexObject& regex, Text& pageText, std::string_view body,
                        const MessagePump& pump) {
  if (!regex.CompileAndExecute(kMetaCharsetPattern, TextLeft(pageText, kSearchedBytes))) return;
  Text charset = regex.SubMatchText(1, 1);
  if (TextLength(charset) > 0 && TextCompare(charset, "gbk") != 0 &&
      TextCompare(charset, "gb2312") != 0) {
    pageText = DecodeCharset(body, charset);
  }
  RunMessagePump(pump);
}

}  // namespace qoravel
