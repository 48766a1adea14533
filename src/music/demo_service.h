// The built-in demo service: answers the search path from the demo catalogue with compact JSON in
// the service's layout and serves each download address as a small MP3 it generates. Runs on
// its own thread on 127.0.0.1; Start and Stop from one thread.
#pragma once

#include <memory>
#include <string>

#include "textcore/text.h"

namespace qoravel {

class DemoService {
 public:
  DemoService();
  ~DemoService();  // stops the service
  DemoService(const DemoService&) = delete;
  DemoService& operator=(const DemoService&) = delete;

  // Listens on 127.0.0.1 at the port, or at a free one for 0. False when it cannot listen.
  [[nodiscard]] bool Start(int port = 0);
  void Stop();
  int port() const { return port_; }
  Text host() const;  // "127.0.0.1:PORT"

 private:
  struct Listener;  // the platform's server and its thread
  std::unique_ptr<Listener> listener_;
  int port_ = 0;
};

// The search answer for a UTF-8 keyword: songs whose name, singer or album holds it (every song
// for an empty keyword), their addresses under http://host.
std::string DemoSearchAnswer(const std::string& keyword, const std::string& host);

// The generated MP3 of /music/file/ID/QUALITY.mp3 into body; false when the catalogue has no such
// song or the song lacks the quality.
[[nodiscard]] bool DemoFileBody(int songId, const std::string& quality, std::string& body);

}  // namespace qoravel
