// The cost of one whole send through the gateway simulator on loopback (an
// eight-part one also against a plain C client making the same requests),
// and of adding one entry to logs of growing size (the log is rewritten
// whole at every entry, up to the size at which it is moved aside). Run inside a loopback-only namespace:
//   unshare --net bash -c 'ip link set lo up; build/native/send_bench'
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/sender_wiring.h"
#include "core/send_job.h"
#include "core/sender.h"
#include "core/sending_log.h"

#include "floor.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own, made the working folder: the sender writes log.html
// and respuesta.html there.
fs::path bench_folder(const char* name) {
  const fs::path folder = fs::temp_directory_path() / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// The simulator beside this program, started in the background on a free
// loopback port; stopped when the benchmark ends.
class Simulator {
 public:
  explicit Simulator(const fs::path& folder, const std::string& options = "") : folder_(folder) {
    const fs::path sim = fs::read_symlink("/proc/self/exe").parent_path() / "gatewaysim";
    const std::string command = "'" + sim.string() + "' --port-file '" + (folder / "port").string() +
                                "' --lifetime 600 " + options + " >/dev/null 2>&1 & echo $! > '" +
                                (folder / "pid").string() + "'";
    if (std::system(command.c_str()) != 0) return;
    for (int i = 0; i < 200 && port_ == 0; ++i) {
      std::ifstream in(folder / "port");
      if (!(in >> port_)) port_ = 0;
      if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~Simulator() {
    std::ifstream in(folder_ / "pid");
    long pid = 0;
    if (in >> pid && pid > 0) std::system(("kill " + std::to_string(pid)).c_str());
  }
  int port() const { return port_; }

 private:
  fs::path folder_;
  int port_ = 0;
};

// A send of text to one number through every gateway, by the simulator.
SendJob* new_job(const std::string& text, int port) {
  SendJob* job = new SendJob{};
  for (int i = 0; i < kGatewayCount; ++i) job->servers[i] = i;
  job->server_count = kGatewayCount;
  copy_field(job->phone, "612345678");
  copy_field(job->text, text.c_str());
  copy_field(job->proxy_host, "127.0.0.1");
  job->proxy_port = port;
  return job;
}

// Whole sends of text through the simulator, each from an empty log.
void whole_sends(benchmark::State& state, const std::string& text) {
  const fs::path folder = bench_folder("vorlix-send-bench");
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  Simulator sim(folder);
  if (sim.port() == 0) {
    state.SkipWithError("gateway simulator did not start (build it beside this program)");
    fs::current_path(previous);
    return;
  }
  const SenderServices services = real_sender_services();
  int parts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove("log.html");  // each send starts from an empty log
    SendJob* job = new_job(text, sim.port());
    state.ResumeTiming();
    SendOutcome outcome{};
    run_send_job(job, services, &outcome);
    if (outcome.whole_sent != 1) {
      state.SkipWithError("the send did not go through");
      break;
    }
    parts += outcome.parts_sent;
  }
  state.counters["parts"] = benchmark::Counter(parts, benchmark::Counter::kAvgIterations);
  state.counters["time_per_part"] =
      benchmark::Counter(parts, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  fs::current_path(previous);
}

std::string text_of_998() {
  std::string text;
  while (text.size() < 998) text += "Mañana a las ocho en la estación, ¿vale? ";
  text.resize(998);
  return text;
}

void BM_WholeSend998Characters(benchmark::State& state) { whole_sends(state, text_of_998()); }
BENCHMARK(BM_WholeSend998Characters)->Unit(benchmark::kMillisecond)->UseRealTime();

// One whole send from an empty log; true when all of it went.
bool send_once(const SenderServices& services, const std::string& text, int port) {
  SendOutcome outcome{};
  run_send_job(new_job(text, port), services, &outcome);
  return outcome.whole_sent == 1;
}

// The requests the simulator recorded in its log ("----- request N SIZE
// bytes: ..." then the request's bytes).
std::vector<std::string> recorded_requests(const fs::path& log) {
  std::ifstream in(log, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  std::vector<std::string> requests;
  for (std::size_t at = text.find("----- request "); at != std::string::npos;
       at = text.find("----- request ", at)) {
    std::size_t size = 0;
    const std::size_t head_end = text.find('\n', at);
    if (head_end == std::string::npos ||
        std::sscanf(text.c_str() + at, "----- request %*d %zu bytes", &size) != 1) {
      break;
    }
    requests.push_back(text.substr(head_end + 1, size));
    at = head_end + 1 + size;
  }
  return requests;
}

// The C-level floor of a send: each request on a fresh loopback connection,
// its reply read to the end, nothing else.
bool replay(const std::vector<std::string>& requests, int port) {
  for (const std::string& request : requests) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    for (std::size_t done = 0; ok && done < request.size();) {
      const ssize_t sent = send(fd, request.data() + done, request.size() - done, MSG_NOSIGNAL);
      ok = sent > 0;
      if (ok) done += static_cast<std::size_t>(sent);
    }
    char reply[16384];
    while (ok && recv(fd, reply, sizeof reply, 0) > 0) {
    }
    if (fd >= 0) close(fd);
    if (!ok) return false;
  }
  return true;
}

// The 998 characters in eight parts, against the floor of the same requests
// made by a plain C client (x_floor), alternated in one run.
void BM_EightPartSend(benchmark::State& state) {
  const fs::path folder = bench_folder("vorlix-eight-part-bench");
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  const std::string text = text_of_998();
  const SenderServices services = real_sender_services();
  std::vector<std::string> requests;
  {
    const fs::path recording = folder / "recording";
    fs::create_directories(recording);
    Simulator recorder(recording, "--log '" + (recording / "requests.txt").string() + "'");
    if (recorder.port() != 0 && send_once(services, text, recorder.port())) {
      requests = recorded_requests(recording / "requests.txt");
    }
  }
  Simulator sim(folder);
  if (sim.port() == 0 || requests.empty()) {
    state.SkipWithError("gateway simulator did not start or recorded nothing");
    fs::current_path(previous);
    return;
  }
  const auto whole = [&] {
    fs::remove("log.html");
    return send_once(services, text, sim.port());
  };
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove("log.html");
    state.ResumeTiming();
    if (!send_once(services, text, sim.port())) {
      state.SkipWithError("the send did not go through");
      break;
    }
  }
  state.counters["requests"] = static_cast<double>(requests.size());
  state.counters["x_floor"] = floor_bench::alternated_ratio(whole, [&] { replay(requests, sim.port()); }, 1);
  fs::current_path(previous);
}
BENCHMARK(BM_EightPartSend)->Unit(benchmark::kMillisecond)->UseRealTime();

// One part, one attempt, one log entry: what logging adds to an attempt.
void BM_WholeSendOnePart(benchmark::State& state) { whole_sends(state, "Llego a las ocho"); }
BENCHMARK(BM_WholeSendOnePart)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The size past which log.html is moved aside.
constexpr std::size_t kLogMovedAside = 8u << 20;

// x_durable_8mb: one entry over the durable copy of an 8 MiB file, the most
// an entry's rewrite should cost whatever was logged before.
void BM_LogAttempt(benchmark::State& state) {
  const fs::path folder = bench_folder("vorlix-log-bench");
  const std::string log = (folder / "log.html").string();
  const std::string pristine = (folder / "pristine.html").string();
  const std::string floor_8mb = (folder / "floor-8mb.html").string();
  {
    // A log of N entries as the program keeps it, written at once: past
    // 8 MiB the older entries are in numbered files beside log.html, which
    // holds the rest; measured at its worst, one entry short of moving aside.
    std::ofstream out(pristine, std::ios::binary);
    const std::string header = "<html>\n<head>\n<title>Vorlix</title>\n</head>\n<body>\n";
    const std::string footer = "</body>\n</html>\n";
    out << header;
    const std::string part(140, 'x');
    const std::string entry = format_log_entry(
        LogEntry{1, 0, "612345678", "Navegalia\t\t(140)", part.c_str(), 1.0, "05-01-2003", "09:07:03"});
    const int64_t fit = static_cast<int64_t>((kLogMovedAside - header.size() - footer.size()) / entry.size()) - 1;
    const int64_t in_log = std::min<int64_t>(state.range(0), fit);
    for (int64_t i = 0; i < in_log; ++i) out << entry;
    out << footer;
    std::ofstream(floor_8mb, std::ios::binary) << std::string(kLogMovedAside, 'f');
  }
  const std::string part(140, 'y');
  const auto attempt = [&] {
    return log_attempt_at(log.c_str(), 1, 0, "612345678", "Lycos\t\t\t\t\t\t(160)", part.c_str(), 2.0);
  };
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(pristine, log, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    if (attempt() != 0) {
      state.SkipWithError("log_attempt failed");
      break;
    }
  }
  // x_copy: one entry over one plain copy of the same file to a new one;
  // x_copy_replace: over that copy put in the place of another copy of the
  // log, as the entry replaces the log; x_durable: over that copy flushed
  // to the disk before it is renamed. Timed alternately, each from a
  // settled disk (what the setting up wrote is written out first).
  const std::string copy = (folder / "copy.html").string();
  const std::string other = (folder / "other.html").string();
  std::vector<double> plain_ratios;
  std::vector<double> replace_ratios;
  std::vector<double> durable_ratios;
  std::vector<double> durable_8mb_ratios;
  for (int round = 0; round < 15; ++round) {
    fs::copy_file(pristine, log, fs::copy_options::overwrite_existing);
    fs::copy_file(pristine, other, fs::copy_options::overwrite_existing);
    fs::remove(copy);
    sync();
    const double entry = floor_bench::time_ns([&] { attempt(); });
    sync();
    const double plain = floor_bench::time_ns([&] { fs::copy_file(pristine, copy); });
    fs::remove(copy);
    sync();
    const double replaced = floor_bench::time_ns([&] {
      fs::copy_file(pristine, copy);
      fs::rename(copy, other);
    });
    fs::copy_file(pristine, other, fs::copy_options::overwrite_existing);
    sync();
    const double durable = floor_bench::time_ns(
        [&] { floor_bench::durable_copy(pristine.c_str(), copy.c_str(), other.c_str()); });
    fs::copy_file(pristine, other, fs::copy_options::overwrite_existing);
    sync();
    const double durable_8mb = floor_bench::time_ns(
        [&] { floor_bench::durable_copy(floor_8mb.c_str(), copy.c_str(), other.c_str()); });
    durable_8mb_ratios.push_back(entry / durable_8mb);
    plain_ratios.push_back(entry / plain);
    replace_ratios.push_back(entry / replaced);
    durable_ratios.push_back(entry / durable);
  }
  state.counters["x_copy"] = floor_bench::median(plain_ratios);
  state.counters["x_copy_replace"] = floor_bench::median(replace_ratios);
  state.counters["x_durable"] = floor_bench::median(durable_ratios);
  state.counters["x_durable_8mb"] = floor_bench::median(durable_8mb_ratios);
  state.counters["log_bytes"] = static_cast<double>(fs::file_size(pristine));
  fs::remove_all(folder);
}
BENCHMARK(BM_LogAttempt)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
