// The costly paints of a window: building the shared background texture,
// painting the main window's own client area, and the whole main window as
// it shows, its sixteen controls on it. Paints carry x_memset (floor.h).
// Also what the main window costs while nothing happens: window-system
// calls and repaints per second on the headless host.
#include <benchmark/benchmark.h>

#include "app/config_dialog.h"
#include "app/main_window.h"
#include "base/settings.h"
#include "platform/headless/headless_host.h"
#include "ui/texture.h"

#include "floor.h"

namespace {

// The texture the main window's first paint builds (client 506 x 176,
// enlarged to cover every window of the program), and the size the first
// paint alone would ask for.
void BM_BuildTexture(benchmark::State& state) {
  const MemoryCanvas like(1, 1);
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  for (auto _ : state) {
    make_background_texture(like, width, height, 12345u);
    benchmark::DoNotOptimize(background_texture());
  }
  free_background_texture();
  state.SetLabel(std::to_string(width) + " x " + std::to_string(height));
}
BENCHMARK(BM_BuildTexture)->Args({640, 480})->Args({506, 352})->Unit(benchmark::kMillisecond);

// The main window built on a headless host at a first start, torn down
// with the record.
struct BuiltMainWindow {
  BuiltMainWindow() {
    reset_settings();
    free_background_texture();
    make_credits(0, main.credits, sizeof main.credits);
    built = build_main_window(main, host, platform::show::normal) == 0;
  }
  ~BuiltMainWindow() {
    if (built) host.destroy_window(main.window);
    destroy_main_controls(main);
    destroy_configuration_dialog(main.config);
    free_background_texture();
  }
  // False, with the benchmark skipped, when the window could not be built.
  bool ready(benchmark::State& state) {
    if (!built) state.SkipWithError("no main window");
    return built;
  }
  platform::HeadlessHost host;
  MainWindow main;
  bool built = false;
};

// One paint of the main window (help band shown): the texture copy, the
// band and its text, the labels and the three centred lines, into memory.
// Argument 0: the client area alone; 1: the client area as it shows, every
// control painted on it by the headless host; 2: the window's own whole
// paint, its frame and its client area.
void BM_PaintMainWindow(benchmark::State& state) {
  const int scene = static_cast<int>(state.range(0));
  BuiltMainWindow built;
  if (!built.ready(state)) return;
  platform::HeadlessHost& host = built.host;
  MainWindow& main = built.main;
  const platform::Rect client = host.client_rect(main.window);
  const platform::Rect outer = host.window_rect(main.window);
  const platform::Point origin = host.client_to_screen(main.window, {0, 0});
  MemoryCanvas canvas(client.width(), client.height());
  MemoryCanvas whole(outer.width(), outer.height());
  CanvasView inside(whole.pixel_rows(), origin.x - outer.left, origin.y - outer.top,
                    client.width(), client.height());
  host.compose_client(main.window, canvas);  // builds the texture once, outside the timing
  const bool framed = scene == 2;
  floor_bench::paint_loop(state, framed ? outer.width() : client.width(),
                          framed ? outer.height() : client.height(), [&] {
    if (scene == 1) {
      host.compose_client(main.window, canvas);
      benchmark::DoNotOptimize(canvas.data());
    } else if (scene == 2) {
      main.on_paint_frame(whole, outer.width(), outer.height(), true);
      main.on_paint(inside);
      benchmark::DoNotOptimize(whole.data());
    } else {
      main.on_paint(canvas);
      benchmark::DoNotOptimize(canvas.data());
    }
  });
  state.SetLabel(scene == 0 ? "client area alone" : scene == 1 ? "with its controls" : "frame and client area");
}
BENCHMARK(BM_PaintMainWindow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A minute of the main window left alone: every timer tick, then the
// repaints a message loop would do. Argument: 0 the pointer rests beside
// the window, 1 it rests on the send button (its tooltip shown), 2 the
// message field has the focus (its caret blinks). Counters per second of
// the window's time.
void BM_IdleMainWindow(benchmark::State& state) {
  const int scene = static_cast<int>(state.range(0));
  BuiltMainWindow built;
  if (!built.ready(state)) return;
  platform::HeadlessHost& host = built.host;
  MainWindow& main = built.main;
  if (scene == 2) host.click(main_child_window(main, kChildMessage), 5, 5);
  host.set_pointer(scene == 1 ? host.client_to_screen(main_child_window(main, kChildSend), {10, 5})
                              : platform::Point{700, 500});
  host.advance_time(1000);  // the tooltip comes, the first ticks settle
  host.paint_pending();
  host.reset_call_counts();
  constexpr int kSeconds = 60;
  for (auto _ : state) {
    for (int tick = 0; tick < 4 * kSeconds; ++tick) {
      host.advance_time(kControlTimerPeriodMs);
      host.paint_pending();
    }
  }
  const double seconds = static_cast<double>(kSeconds) * static_cast<double>(state.iterations());
  const platform::HostCallCounts counts = host.call_counts();
  state.counters["calls_per_s"] = static_cast<double>(counts.calls) / seconds;
  state.counters["pointer_reads_per_s"] = static_cast<double>(counts.pointer_reads) / seconds;
  state.counters["invalidates_per_s"] = static_cast<double>(counts.invalidates) / seconds;
  state.counters["paints_per_s"] = static_cast<double>(counts.paints) / seconds;
  state.SetLabel(scene == 0 ? "pointer away" : scene == 1 ? "pointer on a button" : "message field focused");
}
BENCHMARK(BM_IdleMainWindow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
