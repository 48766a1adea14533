#include "testing/raw_http_server.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "testing/loopback_socket.h"

namespace qoravel::testing {
namespace {

namespace net = loopback_socket;

constexpr int kPollMilliseconds = 50;
constexpr char kTlsHandshake = 0x16;  // the first byte of a TLS record that opens a handshake  //
                                      // how quickly idle threads notice that the server stops

// The Content-Length value of a request head, 0 when it has none.
size_t ContentLength(const std::string& head) {
  std::string lower = head;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  size_t at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  return std::strtoul(head.c_str() + at + 17, nullptr, 10);
}

}  // namespace

std::string RecordedRequest::RequestLine() const { return head.substr(0, head.find("\r\n")); }

std::string RecordedRequest::HeaderBlock() const {
  size_t start = head.find("\r\n");
  if (start == std::string::npos || head.size() < start + 4) return {};
  return head.substr(start + 2, head.size() - start - 4);
}

std::string HttpReply(const std::string& statusLine, const std::string& headerLines,
                      const std::string& body) {
  std::string reply = statusLine + "\r\n" + headerLines;
  std::string lower = headerLines;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower.find("content-length:") == std::string::npos) {
    reply += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  }
  return reply + "Connection: close\r\n\r\n" + body;
}

RawHttpServer::RawHttpServer(Script script) : script_(std::move(script)) {
  listener_ = net::Listen(64, &port_);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

RawHttpServer::~RawHttpServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopped_.notify_all();
  net::ShutDown(listener_);  // wakes the acceptor at once
  acceptor_.join();
  for (std::thread& connection : connections_) connection.join();
  net::Close(listener_);
}

std::string RawHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<RecordedRequest> RawHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool RawHttpServer::WaitReadable(std::intptr_t socket) const {
  while (!stopping_) {
    if (net::WaitReadable(socket, kPollMilliseconds)) return true;
  }
  return false;
}

void RawHttpServer::AcceptLoop() {
  while (WaitReadable(listener_)) {
    const std::intptr_t connection = net::Accept(listener_);
    if (connection == net::kNone) continue;
    // Only this thread adds to connections_, and the destructor joins it first.
    connections_.emplace_back([this, connection] { Serve(connection); });
  }
}

void RawHttpServer::StallUntilStopped() {
  std::unique_lock lock(mutex_);
  stopped_.wait(lock, [this] { return stopping_.load(); });
}

void RawHttpServer::Serve(std::intptr_t connection) {
  RecordedRequest request;
  std::string received;
  size_t headEnd = std::string::npos;
  char chunk[65536];
  bool complete = false;
  while (!complete && WaitReadable(connection)) {
    const long got = net::Receive(connection, chunk, sizeof chunk);
    if (got <= 0) break;
    received.append(chunk, static_cast<size_t>(got));
    // A client that opens with a TLS handshake gets no answer here: the connection closes at
    // once rather than waiting for a request head that never comes.
    if (received.front() == kTlsHandshake) break;
    if (headEnd == std::string::npos) headEnd = received.find("\r\n\r\n");
    if (headEnd != std::string::npos) {
      size_t bodyStart = headEnd + 4;
      complete = received.size() >= bodyStart + ContentLength(received.substr(0, bodyStart));
    }
  }
  if (complete) {
    request.head = received.substr(0, headEnd + 4);
    request.body = received.substr(headEnd + 4);
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    ScriptedReply reply = script_(request);
    bool sent = true;
    if (reply.dripEvery.count() > 0) {
      // One byte at a time, the pause between them, while the server is not stopping.
      for (std::size_t i = 0; sent && i < reply.bytes.size() && !stopping_; ++i) {
        sent = net::SendAll(connection, reply.bytes.data() + i, 1);
        std::this_thread::sleep_for(reply.dripEvery);
      }
    } else {
      sent = net::SendAll(connection, reply.bytes.data(), reply.bytes.size());
    }
    if (sent && reply.bulk) net::SendAll(connection, reply.bulk->data(), reply.bulk->size());
    if (reply.then == ScriptedReply::Then::kStall) StallUntilStopped();
  }
  net::Close(connection);
}

int RefusedPort() {
  int port = 0;
  const std::intptr_t listener = net::Listen(1, &port);
  net::Close(listener);  // nothing listens there now; the port stays free for this short test
  return port;
}

UnansweredPort::UnansweredPort() {
  listener_ = net::Listen(0, &port_);
  // Fill the accept queue: once a connection attempt stays pending, the queue is full.
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::intptr_t filler = net::kNone;
    const bool connected = net::ConnectWithin(port_, 200, &filler);
    fillers_.push_back(filler);
    if (!connected) break;
  }
}

UnansweredPort::~UnansweredPort() {
  for (const std::intptr_t filler : fillers_) net::Close(filler);
  net::Close(listener_);
}

}  // namespace qoravel::testing
