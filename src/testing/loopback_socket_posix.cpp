/*
 * Implements the loopback socket calls on POSIX sockets, keeping the int descriptor in the Socket
 * integer. Every socket is made close-on-exec. The connecting socket is also non-blocking, so
 * connect returns at once and poll decides the outcome. Accept takes the listener that Listen
 * returns.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "testing/loopback_socket.h"

namespace qoravel::testing::loopback_socket {
namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  return address;
}

int Fd(Socket socket) { return static_cast<int>(socket); }

}  // namespace

Socket Listen(int backlog, int* port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) std::abort();
  // Port 0 lets the system pick a free port, and getsockname then reads back which one it picked.
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, backlog) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::abort();
  }
  *port = ntohs(address.sin_port);
  return fd;
}

bool WaitReadable(Socket socket, int milliseconds) {
  pollfd waiting{Fd(socket), POLLIN, 0};
  return poll(&waiting, 1, milliseconds) > 0;
}

Socket Accept(Socket listener) {
  const int connection = accept4(Fd(listener), nullptr, nullptr, SOCK_CLOEXEC);
  return connection < 0 ? kNone : connection;
}

long Receive(Socket socket, char* buffer, std::size_t size) {
  return static_cast<long>(recv(Fd(socket), buffer, size, 0));
}

bool SendAll(Socket socket, const char* data, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE; send fails instead, and this
    // returns false.
    const ssize_t sent = send(Fd(socket), data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

bool ConnectWithin(int port, int milliseconds, Socket* socket) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  *socket = fd;
  // *socket already holds -1, which equals kNone, so a later Close on it does nothing.
  if (fd < 0) return false;
  const sockaddr_in address = Loopback(port);
  // A non-blocking connect normally reports that it is still in progress, so its result is left
  // unchecked and poll for writability decides the outcome.
  connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  pollfd waiting{fd, POLLOUT, 0};
  return poll(&waiting, 1, milliseconds) > 0 && (waiting.revents & POLLOUT) != 0;
}

void ShutDown(Socket socket) { shutdown(Fd(socket), SHUT_RDWR); }

void Close(Socket socket) {
  if (socket != kNone) close(Fd(socket));
}

}  // namespace qoravel::testing::loopback_socket
