// The demo service's listener on cpp-httplib.
#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "music/demo_service.h"
#include "music/search_service.h"

namespace qoravel {
namespace {

constexpr char kLoopback[] = "127.0.0.1";
constexpr char kFilePath[] = R"(/music/file/(\d+)/(flac|sq|hq|lq)\.mp3)";
// How long Start waits for the listening loop to run before it gives up.
constexpr auto kStartWait = std::chrono::seconds(5);

// The sign is checked before the format, so a wrong sign gets 403 whatever the format.
void AnswerSearch(const httplib::Request& request, httplib::Response& response, int port) {
  if (request.get_param_value("sign") != kSearchSign) {
    response.status = 403;
    response.set_content("{\"code\":403,\"msg\":\"bad sign\"}", "application/json");
    return;
  }
  if (request.get_param_value("format") != "json") {
    response.status = 404;
    response.set_content("{\"code\":404,\"msg\":\"unknown format\"}", "application/json");
    return;
  }
  std::string host = request.get_header_value("Host");
  if (host.empty()) host = std::string(kLoopback) + ":" + std::to_string(port);
  response.set_content(DemoSearchAnswer(request.get_param_value("keyword"), host),
                       "application/json");
}

// The two groups of kFilePath give the song ID and the quality name. A song or quality the
// catalogue lacks gets a 404 with no body.
void AnswerFile(const httplib::Request& request, httplib::Response& response) {
  std::string body;
  if (DemoFileBody(std::atoi(request.matches[1].str().c_str()), request.matches[2].str(), body)) {
    response.set_content(body, "audio/mpeg");
    return;
  }
  response.status = 404;
}

}  // namespace

struct DemoService::Listener {
  httplib::Server server;
  std::thread thread;
};

DemoService::DemoService() = default;

DemoService::~DemoService() { Stop(); }

bool DemoService::Start(int port) {
  Stop();
  listener_ = std::make_unique<Listener>();
  httplib::Server& server = listener_->server;
  // Reads port_ when a request arrives, so it sees the port that binding set.
  server.Get(kSearchPath, [this](const httplib::Request& request, httplib::Response& response) {
    AnswerSearch(request, response, port_);
  });
  server.Get(kFilePath, AnswerFile);
  // Address reuse only: the library's default also sets port sharing, which would let a second
  // service start silently on a port that is already taken.
  server.set_socket_options([](int socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // Port 0 takes any free port and returns it. A failed fixed bind becomes -1, so both kinds of
  // failure meet the check below.
  if (port == 0) {
    port_ = server.bind_to_any_port(kLoopback);
  } else {
    port_ = server.bind_to_port(kLoopback, port) ? port : -1;
  }
  if (port_ <= 0) {
    listener_.reset();
    port_ = 0;
    return false;
  }
  // The reference stays valid because listener_ owns the server until Stop has joined this thread.
  listener_->thread = std::thread([&server] { server.listen_after_bind(); });
  // The server has no readiness signal of its own: wait until its loop runs.
  const auto deadline = std::chrono::steady_clock::now() + kStartWait;
  // Polls every millisecond, for at most five seconds.
  while (!server.is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Stop ends the loop in case it starts late and joins the thread, so false leaves nothing
  // running.
  if (!server.is_running()) {
    Stop();
    return false;
  }
  return true;
}

void DemoService::Stop() {
  if (listener_) {
    // Ends the listening loop so that the join can return.
    listener_->server.stop();
    if (listener_->thread.joinable()) listener_->thread.join();
  }
  listener_.reset();
  port_ = 0;
}

Text DemoService::host() const { return std::string(kLoopback) + ":" + std::to_string(port_); }

}  // namespace qoravel
