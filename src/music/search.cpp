#include "music/search.h"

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

void SearchSongs(WindowOps& window, AppState& state, const Text& host) {
  const Text keyword = window.GetControlText(Control::编辑框_搜索);
  const Text body =
      HttpRequest(SearchAddress(host, keyword), {}, [&window] { window.ProcessPendingMessages(); });
  FillResultList(window, state, Utf8ToGbk(body));
}

}  // namespace qoravel
