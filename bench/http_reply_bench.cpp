// Cost of the reply end test on a 49900-byte page that ends only with its
// closing tag, received in pieces of 1, 100 and 1460 bytes (a full TCP
// segment). The test keeps its place between receives, so the cost per reply
// stays linear however small the pieces; the ratio of the 1-byte case to the
// 1460-byte case is printed at the end (per-receive overhead, not rescans).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "net/http_client.h"
#include "net/reply_parse.h"

namespace {

std::string make_page() {
  std::string page = "HTTP/1.1 200 OK\r\nServer: x\r\nContent-Type: text/html\r\nSet-Cookie: a=1; path=/\r\n\r\n<html><body>";
  const std::string row = "<tr><td>Mensaje enviado</td><td>Content-Type ok</td><td>html</td></tr>\r\n";
  while (page.size() + row.size() + 14 <= static_cast<std::size_t>(kReplyLimit)) page += row;
  page.append(static_cast<std::size_t>(kReplyLimit) - 14 - page.size(), ' ');
  page += "</body></html>";
  return page;
}

void BM_ReplyEndTest(benchmark::State& state) {
  static const std::string page = make_page();
  const int piece = static_cast<int>(state.range(0));
  const int length = static_cast<int>(page.size());
  for (auto _ : state) {
    ReplyEndScan scan;
    start_reply_end_scan(&scan);
    bool done = false;
    int received = 0;
    while (!done && received < length) {
      received = std::min(length, received + piece);
      done = reply_is_complete(&scan, page.data(), received);
    }
    benchmark::DoNotOptimize(done);
    if (!done || received != length) state.SkipWithError("the page did not end at its closing tag");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * length);
  state.SetLabel(std::to_string(length) + "-byte reply");
}
BENCHMARK(BM_ReplyEndTest)->Arg(1)->Arg(100)->Arg(1460)->Repetitions(7)->ReportAggregatesOnly(true);

// Keeps the median time per reply of each piece size (by its argument) for the closing ratio.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  MedianReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.aggregate_name == "median") medians[run.run_name.args] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;  // plain console output: no colours in logs
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto one = reporter.medians.find("1");
  const auto segment = reporter.medians.find("1460");
  if (one != reporter.medians.end() && segment != reporter.medians.end() && segment->second > 0)
    std::printf("median time per reply, 1-byte pieces / 1460-byte pieces: %.1f\n", one->second / segment->second);
  benchmark::Shutdown();
  return 0;
}
