// A test fixture over a loopback server that must leave no socket behind:
// the sockets' start-ups and sockets are counted before each test and must
// be the same after it, and the status line is empty around it.
#pragma once
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "base/status_line.h"
#include "platform/socket_testing.h"
#include "support/loopback_server.h"

class SocketCountingTest : public testing::Test {
 protected:
  void SetUp() override {
    reset_status_line();
    before_ = platform::socket_counts();
  }
  void TearDown() override {
    server_.stop();
    const platform::SocketCounts after = platform::socket_counts();
    EXPECT_EQ(after.startups, before_.startups) << "a start-up was left open";
    EXPECT_EQ(after.sockets, before_.sockets) << "a connection was left open";
    reset_status_line();
  }
  void serve(std::vector<ServerScript> scripts) { ASSERT_TRUE(server_.start(std::move(scripts))); }

  platform::SocketCounts before_{};
  LoopbackServer server_;
};
