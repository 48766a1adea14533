// The search button's handler: one GET request to the music-search service, its answer into the
// result list. The window sets run it on a thread of their own (搜索 disabled meanwhile), so the
// window stays usable while it waits; it reaches the window only through the window operations.
#pragma once

#include "http/proxy_choice.h"
#include "textcore/text.h"
#include "ui/app_state.h"
#include "ui/window_ops.h"

namespace qoravel {

// "http://" + host + the fixed search path and query + the keyword's UTF-8 bytes as "%XX".
Text SearchAddress(const Text& host, const Text& keyword);

// Reads the keyword from 编辑框_搜索, asks the service at host (HOST or HOST:PORT), through proxy
// when it names one, and fills the list from the answer as it arrived, holding no converted copy
// of it beside it. statusText, when given, receives the request's status text ("200 OK", or a
// numbered failure).
void SearchSongs(WindowOps& window, AppState& state, const Text& host, Text* statusText = nullptr,
                 const RequestProxy& proxy = {});

// Why the service gave no answer to read, in the user's words: "连接被拒绝 HOST:PORT",
// "服务无应答", "HTTP 500", the failure text itself for other failures; "" when it answered
// with success, so that "no song matched" and "no service" can be told apart.
Text SearchFailureReason(const Text& host, const Text& statusText);

}  // namespace qoravel
