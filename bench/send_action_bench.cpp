// The send action through the real sender services and the gateway
// simulator on loopback:
//   - from the send button to the job's first gateway request;
//   - a whole group sent at once (1024 members by default): every job must
//     end, the outbox end empty, the sent items hold every member, and
//     log.html hold exactly one whole entry per attempt. Its wall time and
//     the process's peak memory are reported as counters.
// Run inside a loopback-only namespace:
//   unshare --net bash -c 'ip link set lo up; build/native/send_action_bench'
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/sender_wiring.h"
#include "support/gateway_simulator.h"
#include "support/log_reading.h"
#include "support/send_rig.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

// The real services, with every gateway request counted and the first one
// timed.
struct CountedSends {
  SenderServices real;
  std::atomic<int> requests{0};
  std::atomic<long long> first_request_ns{0};
};

template <SenderServices::SendPart SenderServices::*Which>
int counted_send(void* context, const GatewayDescriptor& gateway, const char* phone,
                 const char* part, const char* sender, const char* proxy_host, int proxy_port) {
  auto& sends = *static_cast<CountedSends*>(context);
  long long none = 0;
  sends.first_request_ns.compare_exchange_strong(
      none, std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
                .count());
  ++sends.requests;
  return (sends.real.*Which)(gateway, phone, part, sender, proxy_host, proxy_port);
}

// Everything one send action needs, in a folder of its own that is the
// working folder meanwhile (log.html and respuesta.html go there).
struct Bench {
  TempFolder folder{"vorlix-send-bench"};
  std::filesystem::path previous = std::filesystem::current_path();
  std::unique_ptr<GatewaySimulator> simulator;
  CountedSends sends;
  std::unique_ptr<SendRig> rig;

  Bench() {
    std::filesystem::current_path(folder.path());
    simulator = std::make_unique<GatewaySimulator>(folder.path());
    rig = std::make_unique<SendRig>(simulator->port());
    sends.real = real_sender_services();
    SenderServices counted = sends.real;
    counted.send_part_by_query = {counted_send<&SenderServices::send_part_by_query>, &sends};
    counted.send_part_by_form = {counted_send<&SenderServices::send_part_by_form>, &sends};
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

void BM_GroupSentAtOnce(benchmark::State& state) {
  const int members = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Bench bench;
    if (!bench.ready()) {
      state.SkipWithError("gateway simulator did not start (build it beside this program)");
      return;
    }
    group_add(bench.rig->groups, "todos");
    for (int i = 0; i < members; ++i) {
      const std::string member =
          "Socio " + std::to_string(i) + "\x01" + std::to_string(600000000 + i);
      group_add_member(bench.rig->groups, "todos", member.c_str());
    }
    set_lcd_text(bench.rig->message, "Reunión de socios el jueves a las ocho");
    set_lcd_text(bench.rig->name, "todos");
    state.ResumeTiming();
    const Clock::time_point pressed = Clock::now();
    send_from_fields(bench.rig->action);
    const bool all_ended = bench.rig->ended.wait_for(members, std::chrono::seconds(900));
    const double wall = std::chrono::duration<double>(Clock::now() - pressed).count();
    state.PauseTiming();
    if (!all_ended) {
      state.SkipWithError("not every job ended: a deadlock or a lost job");
      return;
    }
    const LogRead log = read_log_file(bench.folder.file("log.html"));
    const int attempts = bench.sends.requests;
    if (!log.problem.empty()) {
      state.SkipWithError(("log.html is not whole: " + log.problem).c_str());
    } else if (static_cast<int>(log.entries.size()) != attempts) {
      state.SkipWithError("log.html does not hold one entry per attempt");
    } else if (list_count(bench.rig->outbox) != 0 || list_count(bench.rig->sent) != members) {
      state.SkipWithError("the outbox is not empty, or the sent items lack members");
    }
    state.counters["wall_s"] = wall;
    state.counters["attempts"] = attempts;
    state.counters["peak_MiB"] = peak_memory_mib();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GroupSentAtOnce)->Arg(1024)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
