// The demo service's listener on Boost.Beast and Asio: one thread runs every connection, each
// answering one request and then closing.
#include <boost/asio.hpp>
#include <boost/beast.hpp>

#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <thread>

#include "music/demo_service.h"
#include "music/search_service.h"

namespace qoravel {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Tcp = asio::ip::tcp;

constexpr char kLoopback[] = "127.0.0.1";
// Covers the read of the one request: a client that has not sent it whole by then fails the read,
// and the connection ends unanswered.
constexpr auto kRequestTime = std::chrono::seconds(30);
constexpr auto kAcceptRetry = std::chrono::milliseconds(50);

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A query part as the clients send it: "%XX" escapes, "+" for a blank.
std::string Unescape(std::string_view part) {
  std::string out;
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (part[i] == '+') {
      out += ' ';
    } else if (part[i] == '%' && i + 2 < part.size() && HexValue(part[i + 1]) >= 0 &&
               HexValue(part[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(part[i + 1]) * 16 + HexValue(part[i + 2]));
      i += 2;
    } else {
      out += part[i];
    }
  }
  return out;
}

// Parts without "=" are skipped, and emplace keeps the first value of a repeated name:
// "keyword=a&keyword=b" gives "a".
std::map<std::string, std::string> QueryOf(std::string_view query) {
  std::map<std::string, std::string> values;
  while (!query.empty()) {
    const std::size_t end = std::min(query.find('&'), query.size());
    const std::string_view pair = query.substr(0, end);
    const std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos) {
      values.emplace(Unescape(pair.substr(0, equals)), Unescape(pair.substr(equals + 1)));
    }
    query.remove_prefix(std::min(end + 1, query.size()));
  }
  return values;
}

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// The path is taken before any "?", so a query does not stop a file address from matching. A
// search needs GET, the right sign and format=json, checked in that order. A request that fits
// neither path, or a file the catalogue lacks, gets a 404 with no body.
Response Answer(const Request& request, int port) {
  Response response{http::status::ok, request.version()};
  response.keep_alive(false);
  const std::string_view target = request.target();
  const std::size_t question = std::min(target.find('?'), target.size());
  const std::string_view path = target.substr(0, question);
  static const std::regex filePath(R"(/music/file/(\d+)/(flac|sq|hq|lq)\.mp3)");
  std::match_results<std::string_view::const_iterator> file;
  if (request.method() == http::verb::get && path == kSearchPath) {
    const auto query = QueryOf(target.substr(std::min(question + 1, target.size())));
    const auto value = [&query](const char* name) {
      const auto found = query.find(name);
      return found == query.end() ? std::string() : found->second;
    };
    response.set(http::field::content_type, "application/json");
    if (value("sign") != kSearchSign) {
      response.result(http::status::forbidden);
      response.body() = "{\"code\":403,\"msg\":\"bad sign\"}";
    } else if (value("format") != "json") {
      response.result(http::status::not_found);
      response.body() = "{\"code\":404,\"msg\":\"unknown format\"}";
    } else {
      // Addresses in the answer use the Host the client sent, so they lead back the way it came;
      // without a Host they use the loopback address and port.
      std::string host(request[http::field::host]);
      if (host.empty()) host = std::string(kLoopback) + ":" + std::to_string(port);
      response.body() = DemoSearchAnswer(value("keyword"), host);
    }
  } else if (request.method() == http::verb::get &&
             std::regex_match(path.begin(), path.end(), file, filePath) &&
             DemoFileBody(std::atoi(file[1].str().c_str()), file[2].str(), response.body())) {
    response.set(http::field::content_type, "audio/mpeg");
  } else {
    response.result(http::status::not_found);
  }
  response.prepare_payload();
  return response;
}

// Each pending read or write holds the connection through shared_from_this, so it lives until its
// last handler returns. It must therefore be made by make_shared, as Accept does.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(Tcp::socket socket, int port) : stream_(std::move(socket)), port_(port) {}

  void Run() {
    stream_.expires_after(kRequestTime);
    http::async_read(stream_, buffer_, request_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                       // On a read error, the timeout included, nothing is written, and the
                       // connection goes once this handler lets go of it.
                       if (!error) self->Reply();
                     });
  }

 private:
  void Reply() {
    // Kept in a member because async_write reads it until the write completes.
    response_ = Answer(request_, port_);
    http::async_write(stream_, response_,
                      [self = shared_from_this()](beast::error_code, std::size_t) {
                        beast::error_code ignored;
                        // Ends the sending side after the write, whatever its outcome; the socket
                        // closes when the connection is destroyed.
                        self->stream_.socket().shutdown(Tcp::socket::shutdown_send, ignored);
                      });
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  Request request_;
  Response response_;
  int port_;
};

}  // namespace

// Everything runs on io through the one thread. port is kept so that each connection can name the
// service when a request has no Host.
struct DemoService::Listener {
  asio::io_context io;
  Tcp::acceptor acceptor{io};
  asio::steady_timer retry{io};
  std::thread thread;
  int port = 0;

  void Accept() {
    acceptor.async_accept([this](beast::error_code error, Tcp::socket socket) {
      if (!acceptor.is_open()) return;  // the service stops
      if (!error) {
        std::make_shared<Connection>(std::move(socket), port)->Run();
        // Each accepted connection re-arms the accept for the next one.
        Accept();
        return;
      }
      // Out of descriptors or memory, or a connection reset before it was taken: the service
      // goes on accepting once that passes, a little later so as not to spin meanwhile.
      retry.expires_after(kAcceptRetry);
      retry.async_wait([this](beast::error_code) { Accept(); });
    });
  }
};

DemoService::DemoService() = default;

DemoService::~DemoService() { Stop(); }

bool DemoService::Start(int port) {
  // A second Start drops the running listener first. On false nothing listens and port() is 0.
  Stop();
  auto listener = std::make_unique<Listener>();
  beast::error_code error;
  const Tcp::endpoint endpoint(asio::ip::make_address(kLoopback),
                               static_cast<unsigned short>(port));
  // No address reuse: on Windows it would let a second service take a port that is in use.
  listener->acceptor.open(endpoint.protocol(), error);
  if (!error) listener->acceptor.bind(endpoint, error);
  if (!error) listener->acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) return false;
  // For port 0 the system picked the port, and this reads which one.
  listener->port = listener->acceptor.local_endpoint(error).port();
  if (error) return false;
  // The accept is queued before the thread starts, so io.run has work and does not return at once.
  listener->Accept();
  listener->thread = std::thread([io = &listener->io] { io->run(); });
  port_ = listener->port;
  listener_ = std::move(listener);
  return true;
}

void DemoService::Stop() {
  if (listener_) {
    // Stopping io makes run return. The join comes before the reset, so no handler runs while the
    // listener is destroyed.
    listener_->io.stop();
    if (listener_->thread.joinable()) listener_->thread.join();
  }
  listener_.reset();
  port_ = 0;
}

Text DemoService::host() const { return std::string(kLoopback) + ":" + std::to_string(port_); }

}  // namespace qoravel
