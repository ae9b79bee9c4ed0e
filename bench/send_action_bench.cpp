// The send action through the real sender services and the gateway
// simulator on loopback:
//   - from the send button to the job's first gateway request;
//   - a whole group sent at once (1024 members by default): every job must
//     end, the outbox end empty, the sent items hold every member, and
//     log.html hold exactly one whole entry per attempt. Its wall time, its
//     ratio to the same group with the log off (x_log_off) and the
//     process's peak memory are reported as counters.
// Run inside a loopback-only namespace:
//   unshare --net bash -c 'ip link set lo up; build/native/send_action_bench'
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/sender_wiring.h"
#include "support/gateway_simulator.h"
#include "support/log_reading.h"
#include "support/send_rig.h"
#include "support/temp_folder.h"

#include "floor.h"

namespace {

using Clock = std::chrono::steady_clock;

// The real services, with every gateway request counted and the first one
// timed.
struct CountedSends {
  SenderServices real;
  std::atomic<int> requests{0};
  std::atomic<long long> first_request_ns{0};
};

int counted_send(void* context, const RoutePart& part, RouteReply* reply) {
  auto& sends = *static_cast<CountedSends*>(context);
  long long none = 0;
  sends.first_request_ns.compare_exchange_strong(
      none, std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
                .count());
  ++sends.requests;
  return sends.real.send_part(part, reply);
}

// The bench's switch for the log: every attempt's entry dropped unwritten.
int log_nothing(void*, int, int, const char*, const char*, const char*, double) { return 0; }

// Everything one send action needs, in a folder of its own that is the
// working folder meanwhile (log.html and respuesta.html go there).
struct Bench {
  TempFolder folder{"vorlix-send-bench"};
  std::filesystem::path previous = std::filesystem::current_path();
  std::unique_ptr<GatewaySimulator> simulator;
  CountedSends sends;
  std::unique_ptr<SendRig> rig;

  explicit Bench(bool with_log = true) {
    std::filesystem::current_path(folder.path());
    simulator = std::make_unique<GatewaySimulator>(folder.path());
    rig = std::make_unique<SendRig>(simulator->port());
    sends.real = real_sender_services();
    SenderServices counted = sends.real;
    counted.send_part = {counted_send, &sends};
    if (!with_log) counted.log_attempt = {log_nothing, nullptr};
    rig->use_services(counted);
  }
  ~Bench() {
    rig.reset();
    std::filesystem::current_path(previous);
  }
  bool ready() const { return simulator->port() != 0; }
};

// The process's peak resident memory in MiB (Linux).
double peak_memory_mib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, 6, "VmHWM:") == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

void BM_SendButtonToFirstRequest(benchmark::State& state) {
  Bench bench;
  if (!bench.ready()) {
    state.SkipWithError("gateway simulator did not start (build it beside this program)");
    return;
  }
  int jobs = 0;
  for (auto _ : state) {
    set_lcd_text(bench.rig->message, "Hola, ¿quedamos mañana?");
    set_lcd_text(bench.rig->number, "612345678");
    bench.sends.first_request_ns = 0;
    const Clock::time_point pressed = Clock::now();
    send_from_fields(bench.rig->action);
    if (!bench.rig->ended.wait_for(++jobs, std::chrono::seconds(30))) {
      state.SkipWithError("the job did not end");
      return;
    }
    const long long pressed_ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(pressed.time_since_epoch()).count();
    state.SetIterationTime(static_cast<double>(bench.sends.first_request_ns - pressed_ns) * 1e-9);
    state.PauseTiming();
    list_clear(bench.rig->sent);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SendButtonToFirstRequest)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One group of `members` sent at once from the send button, with the log
// on or off. The wall time in seconds, or a negative value with *problem set.
double send_group(int members, bool with_log, int* attempts, std::string* problem) {
  Bench bench(with_log);
  if (!bench.ready()) {
    *problem = "gateway simulator did not start (build it beside this program)";
    return -1;
  }
  group_add(bench.rig->groups, "todos");
  for (int i = 0; i < members; ++i) {
    const std::string member = "Socio " + std::to_string(i) + "\x01" + std::to_string(600000000 + i);
    group_add_member(bench.rig->groups, "todos", member.c_str());
  }
  set_lcd_text(bench.rig->message, "Reunión de socios el jueves a las ocho");
  set_lcd_text(bench.rig->name, "todos");
  const Clock::time_point pressed = Clock::now();
  send_from_fields(bench.rig->action);
  const bool all_ended = bench.rig->ended.wait_for(members, std::chrono::seconds(900));
  const double wall = std::chrono::duration<double>(Clock::now() - pressed).count();
  if (!all_ended) {
    *problem = "not every job ended: a deadlock or a lost job";
    return -1;
  }
  *attempts = bench.sends.requests;
  if (list_count(bench.rig->outbox) != 0 || list_count(bench.rig->sent) != members) {
    *problem = "the outbox is not empty, or the sent items lack members";
    return -1;
  }
  if (with_log) {
    const LogRead log = read_log_file(bench.folder.file("log.html"));
    if (!log.problem.empty()) {
      *problem = "log.html is not whole: " + log.problem;
      return -1;
    } else if (static_cast<int>(log.entries.size()) != *attempts) {
      *problem = "log.html does not hold one entry per attempt";
      return -1;
    }
  }
  return wall;
}

// x_log_off: the group's wall time over the same group's with the log off,
// the median of alternated rounds.
void BM_GroupSentAtOnce(benchmark::State& state) {
  const int members = static_cast<int>(state.range(0));
  constexpr int kRounds = 3;
  for (auto _ : state) {
    std::vector<double> walls;
    std::vector<double> ratios;
    int attempts = 0;
    for (int round = 0; round < kRounds; ++round) {
      std::string problem;
      int attempts_off = 0;
      const double wall = send_group(members, true, &attempts, &problem);
      const double wall_off = wall < 0 ? -1 : send_group(members, false, &attempts_off, &problem);
      if (wall < 0 || wall_off < 0) {
        state.SkipWithError(problem.c_str());
        return;
      }
      walls.push_back(wall);
      ratios.push_back(wall / wall_off);
    }
    state.SetIterationTime(floor_bench::median(walls));
    state.counters["wall_s"] = floor_bench::median(walls);
    state.counters["x_log_off"] = floor_bench::median(ratios);
    state.counters["attempts"] = attempts;
    state.counters["peak_MiB"] = peak_memory_mib();
  }
}
BENCHMARK(BM_GroupSentAtOnce)->Arg(1024)->Iterations(1)->Unit(benchmark::kSecond)->UseManualTime();

}  // namespace
