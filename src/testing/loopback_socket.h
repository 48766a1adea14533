// The few socket calls the raw test server makes, on POSIX sockets or on Winsock, all on
// 127.0.0.1. Test-only; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qoravel::testing::loopback_socket {

using Socket = std::intptr_t;
inline constexpr Socket kNone = -1;

// Listens on 127.0.0.1 at a free port with the given backlog; aborts when it cannot.
Socket Listen(int backlog, int* port);
// Waits up to `milliseconds` for something to read (or a connection to accept).
bool WaitReadable(Socket socket, int milliseconds);
Socket Accept(Socket listener);  // kNone when nothing was accepted
// Bytes received, 0 at the end of the stream, below 0 after an error.
long Receive(Socket socket, char* buffer, std::size_t size);
bool SendAll(Socket socket, const char* data, std::size_t size);
// Starts a connection to the port without waiting; true once it is established within
// `milliseconds`.
bool ConnectWithin(int port, int milliseconds, Socket* socket);
void ShutDown(Socket socket);  // wakes a thread waiting on it
void Close(Socket socket);

}  // namespace qoravel::testing::loopback_socket
