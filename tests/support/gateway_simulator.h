// The gateway simulator (tools/gatewaysim) run beside a test: a loopback
// HTTP proxy that plays the ten gateways, so the real sender services can
// send through it. Only the native builds have it; in the Windows build it
// never starts (port 0) and the tests that need it skip.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

class GatewaySimulator {
 public:
  // Started in the folder, where its port file and summary go, with extra
  // options such as {"--fail", "all:status:500@3"}.
  explicit GatewaySimulator(const std::filesystem::path& folder,
                            const std::vector<std::string>& options = {});
  ~GatewaySimulator();
  GatewaySimulator(const GatewaySimulator&) = delete;
  GatewaySimulator& operator=(const GatewaySimulator&) = delete;

  // Its port on 127.0.0.1; 0 when it did not start.
  int port() const { return port_; }
  // One line per form request it answered: gateway, outcome, number,
  // decoded message, separated by tabs.
  std::vector<std::string> summary() const;

 private:
  std::filesystem::path summary_file_;
  int process_ = -1;
  int port_ = 0;
};
