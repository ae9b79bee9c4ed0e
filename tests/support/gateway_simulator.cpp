/*
 * Runs the simulator program as a child process for as long as the object lives, and learns its
 * port and its summary through files in the given folder.
 */
#include "support/gateway_simulator.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/program_testing.h"

GatewaySimulator::GatewaySimulator(const std::filesystem::path& folder,
                                   const std::vector<std::string>& options)
    : summary_file_(folder / "summary.txt") {
  const std::string port_file = (folder / "port").string();
  const std::string summary = summary_file_.string();
  std::vector<std::string> words = {VORLIX_GATEWAYSIM, "--port-file", port_file, "--summary",
                                    summary,           "--lifetime",  "600"};
  words.insert(words.end(), options.begin(), options.end());
  // These pointers look into the strings of words, which must not change until the program is
  // started.
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  process_ = platform::start_program(argv.data());
  if (process_ < 0) return;
  // The port file appears, whole, once it listens.
  for (int i = 0; i < 200 && port_ == 0; ++i) {
    // Reopened on each try, 25 ms apart, so about 5 seconds in all; after that port_ stays 0.
    std::ifstream in(port_file);
    if (!(in >> port_)) port_ = 0;
    if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

GatewaySimulator::~GatewaySimulator() { platform::stop_program(process_); }

std::vector<std::string> GatewaySimulator::summary() const {
  std::vector<std::string> lines;
  // Read afresh on each call; a file that cannot be opened gives no lines.
  std::ifstream in(summary_file_);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
