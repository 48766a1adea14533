/*
 * Implements the loopback socket calls on Winsock, keeping the SOCKET handle in the Socket integer
 * and turning INVALID_SOCKET into kNone. Listen and ConnectWithin start Winsock first. The other
 * calls take sockets made by these two, so Winsock is already up when they run. The connecting
 * socket is switched to non-blocking, so WSAPoll can bound the time its connect takes.
 */
#include <winsock2.h>
// After winsock2.h, which it builds on.
#include <ws2tcpip.h>

#include <cstdlib>

#include "testing/loopback_socket.h"

namespace qoravel::testing::loopback_socket {
namespace {

// Winsock is started once for the test program and never stopped: server threads may still
// close sockets while the program ends.
void StartWinsock() {
  // A function-local static runs its initializer once, even when threads race to it, so WSAStartup
  // is called a single time.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) std::abort();
}

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  return address;
}

SOCKET Handle(Socket socket) { return static_cast<SOCKET>(socket); }

Socket Wrap(SOCKET socket) {
  return socket == INVALID_SOCKET ? kNone : static_cast<Socket>(socket);
}

}  // namespace

Socket Listen(int backlog, int* port) {
  StartWinsock();
  const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) std::abort();
  sockaddr_in address = Loopback(0);
  // Port 0 lets Winsock choose a free port, and getsockname reads back which one it chose.
  int length = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener, backlog) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::abort();
  }
  *port = ntohs(address.sin_port);
  return Wrap(listener);
}

bool WaitReadable(Socket socket, int milliseconds) {
  WSAPOLLFD waiting{Handle(socket), POLLRDNORM, 0};
  return WSAPoll(&waiting, 1, milliseconds) > 0;
}

Socket Accept(Socket listener) { return Wrap(accept(Handle(listener), nullptr, nullptr)); }

long Receive(Socket socket, char* buffer, std::size_t size) {
  return recv(Handle(socket), buffer, static_cast<int>(size), 0);
}

bool SendAll(Socket socket, const char* data, std::size_t size) {
  while (size > 0) {
    // send takes an int length, so each call is capped at 1 MiB; a 3 MiB buffer, for instance,
    // needs at least three calls.
    constexpr std::size_t kMostPerCall = 1 << 20;
    const int sent =
        send(Handle(socket), data, static_cast<int>(size < kMostPerCall ? size : kMostPerCall), 0);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

bool ConnectWithin(int port, int milliseconds, Socket* socket) {
  StartWinsock();
  const SOCKET handle = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  *socket = Wrap(handle);
  // The handle was stored already, so a failed socket reaches the caller as kNone.
  if (handle == INVALID_SOCKET) return false;
  u_long nonBlocking = 1;
  ioctlsocket(handle, FIONBIO, &nonBlocking);
  const sockaddr_in address = Loopback(port);
  // The non-blocking connect returns at once, normally with WSAEWOULDBLOCK, so its result is left
  // unchecked and WSAPoll for writability decides.
  connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  WSAPOLLFD waiting{handle, POLLWRNORM, 0};
  return WSAPoll(&waiting, 1, milliseconds) > 0 && (waiting.revents & POLLWRNORM) != 0;
}

void ShutDown(Socket socket) { shutdown(Handle(socket), SD_BOTH); }

void Close(Socket socket) {
  if (socket != kNone) closesocket(Handle(socket));
}

}  // namespace qoravel::testing::loopback_socket
