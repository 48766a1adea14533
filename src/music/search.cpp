#include "music/search.h"

#include <cstdlib>

#include "http/http_request.h"
#include "music/result_list.h"
#include "music/search_service.h"
#include "textcore/codepage.h"
#include "textcore/url_encode.h"

namespace qoravel {

Text SearchAddress(const Text& host, const Text& keyword) {
  return TextConcat("http://", host, kSearchPath, "?format=json&sign=", kSearchSign,
                    "&keyword=", UrlEncode(keyword, /*keepSafeChars=*/false, /*asUtf8=*/true));
}

void SearchSongs(WindowOps& window, AppState& state, const Text& host, Text* statusText,
                 const RequestProxy& proxy) {
  const Text keyword = window.GetControlText(Control::编辑框_搜索);
  // The answer is read where it arrived: no converted copy of it is held beside it.
  FillResultListFromUtf8(window, state,
                         HttpRequest(SearchAddress(host, keyword), {.proxy = proxy.proxy,
                                                                    .proxyUser = proxy.user,
                                                                    .proxyPassword = proxy.password,
                                                                    .statusText = statusText}));
}

Text SearchFailureReason(const Text& host, const Text& statusText) {
  // The request engine's failures are "7nn text"; an answer's status text starts with its code.
  const int code = std::atoi(TextLeft(statusText, 3).c_str());
  if (statusText.empty()) return {};
  if (code >= 700) {
    if (code == 711 || code == 703) return TextConcat("连接被拒绝 "_gbk, host);
    if (code == 712) return "服务无应答"_gbk;  // silent, closed, or not speaking HTTP
    if (code == 713) return "传输中断"_gbk;    // the answer broke off after its headers
    return statusText;
  }
  if (code >= 400) return TextConcat("HTTP ", TextLeft(statusText, 3));
  return {};
}

}  // namespace qoravel
