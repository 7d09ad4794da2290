/*
 * Opens a real listening socket and checks where it is bound, then how accepting and receiving
 * behave when nobody connects or a client sends a lot. The listener comes first in both tests; its
 * port is what the client connects to, and the accepted connection is what receive_once reads.
 */
#include "core/auth/loopback_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/auth/auth_fixtures.h"

namespace zv::test {
namespace {

TEST(LoopbackSocket, ListensOnTheLoopbackAddressOnlyWithNonBlockingAccepts) {
  Result<LoopbackListener> listener = open_loopback_listener();
  ASSERT_TRUE(listener.ok()) << listener.error().message;
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  ASSERT_EQ(::getsockname(listener->socket.fd(), reinterpret_cast<sockaddr*>(&bound), &length), 0);
  // getsockname fills in network byte order and INADDR_LOOPBACK is in host order, hence ntohl.
  EXPECT_EQ(ntohl(bound.sin_addr.s_addr), INADDR_LOOPBACK);
  EXPECT_EQ(ntohs(bound.sin_port), listener->port);
  EXPECT_NE(listener->port, 0);
  EXPECT_NE(::fcntl(listener->socket.fd(), F_GETFL) & O_NONBLOCK, 0);

  // Nobody has connected, so the outcome after 10 ms is none_waiting.
  Accepted idle = accept_connection(listener->socket, std::chrono::milliseconds(10));
  EXPECT_EQ(idle.outcome, AcceptOutcome::none_waiting);
}

TEST(LoopbackSocket, OneReceiveTakesAtMostTheLimit) {
  Result<LoopbackListener> listener = open_loopback_listener();
  ASSERT_TRUE(listener.ok());
  int client = connect_raw(listener->port);
  ASSERT_GE(client, 0);
  // 1808 bytes more than the limit of 8192 used below.
  std::string sent(10000, 'a');
  ASSERT_EQ(::send(client, sent.data(), sent.size(), 0), static_cast<ssize_t>(sent.size()));

  Accepted accepted = accept_connection(listener->socket, std::chrono::seconds(2));
  ASSERT_EQ(accepted.outcome, AcceptOutcome::connection);
  // Whatever arrived, one receive never takes more than the limit.
  std::string received = receive_once(accepted.connection, 8192, std::chrono::milliseconds(500));
  EXPECT_FALSE(received.empty());
  EXPECT_LE(received.size(), 8192u);
  ::close(client);
}

}  // namespace
}  // namespace zv::test
