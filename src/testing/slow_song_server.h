// SlowSongServer: a music-search service on loopback for tests that watch progress while songs
// arrive. Any search answers with the given songs, each with only an LQ address on this server;
// each address sends "ID3" and `bodyBytes` more, a byte a millisecond. Test-only.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "testing/raw_http_server.h"

namespace qoravel::testing {

class SlowSongServer {
 public:
  // Each song as its name and singer, in UTF-8.
  SlowSongServer(std::vector<std::pair<std::string, std::string>> songs, std::size_t bodyBytes)
      : songs_(std::move(songs)),
        bodyBytes_(bodyBytes),
        server_([this](const RecordedRequest& request) { return Answer(request); }) {
    port_ = server_.port();
  }

  [[nodiscard]] int port() const { return port_; }

 private:
  ScriptedReply Answer(const RecordedRequest& request) const {
    if (request.RequestLine().starts_with("GET /music/search/")) {
      std::string list;
      for (std::size_t i = 0; i < songs_.size(); ++i) {
        list += std::string(i > 0 ? "," : "") + R"({"SongName":")" + songs_[i].first +
                R"(","Artist":")" + songs_[i].second +
                R"(","Length":"03:00","FlacUrl":"","SqUrl":"","HqUrl":"",)" +
                R"("LqUrl":"http://127.0.0.1:)" + std::to_string(port_.load()) + "/" +
                std::to_string(i) + ".mp3\"}";
      }
      return ScriptedReply{HttpReply("HTTP/1.1 200 OK", "", R"({"list":[)" + list + "]}")};
    }
    return ScriptedReply{
        .bytes = HttpReply("HTTP/1.1 200 OK", "", "ID3" + std::string(bodyBytes_, 's')),
        .dripEvery = std::chrono::milliseconds(1)};
  }

  const std::vector<std::pair<std::string, std::string>> songs_;
  const std::size_t bodyBytes_;
  std::atomic<int> port_ = 0;  // known once the server listens, read by its threads
  RawHttpServer server_;       // last: its threads read what is above
};

}  // namespace qoravel::testing
