// The music-search service the program talks to. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/arguments.h"
#include "http/proxy_choice.h"
#include "textcore/text.h"

namespace qoravel {

class DemoService;

// HOST[:PORT] from "HOST[:PORT]" or "http://HOST[:PORT]" with an optional trailing "/"; nothing
// for anything else (another scheme, a path, a blank, a port outside 1..65535).
std::optional<std::string> ParseServiceHost(const std::string& text);

// The music-search service in use: --host, else QORAVEL_HOST, else the key host of section a in
// qrvl.ini, else the built-in demo service started in this process for as long as this object
// lives.
class Service {
 public:
  Service();
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Picks the host and prints the one line naming it and where it came from on stderr. False
  // (with a line saying so) when the chosen value is no host (the demo service is not used in
  // its place) or the demo service cannot start.
  [[nodiscard]] bool Open(const Arguments& arguments);
  const Text& host() const { return host_; }
  // The proxy searches go through: the key proxy of section a in qrvl.ini when it is there
  // (empty = none), else the system's; never for a loopback host.
  const RequestProxy& proxy() const { return proxy_.use; }
  // The host and where it came from, as the service line names them ("127.0.0.1:8080（--host）"),
  // and the proxy when one is used ("，代理：10.0.0.1:3128（http_proxy）").
  const std::string& summary() const { return summary_; }
  // Why Open failed, in one line.
  const std::string& problem() const { return problem_; }

 private:
  std::unique_ptr<DemoService> demo_;
  Text host_;
  ProxyChoice proxy_;
  std::string summary_;
  std::string problem_;
};

}  // namespace qoravel
