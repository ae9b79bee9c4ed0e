// The two costly paints of a window: building the shared background texture
// and painting the whole main window.
#include <benchmark/benchmark.h>

#include "app/main_window.h"
#include "base/settings.h"
#include "platform/headless/headless_host.h"
#include "ui/texture.h"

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

// One paint of the main window (help band shown): the texture copy, the
// band and its text, the labels and the three centred lines, into memory.
void BM_PaintMainWindow(benchmark::State& state) {
  reset_settings();
  free_background_texture();
  platform::HeadlessHost host;
  MainWindow main;
  make_credits(0, main.credits, sizeof main.credits);
  if (build_main_window(main, host, platform::show::normal) != 0) {
    state.SkipWithError("no main window");
    return;
  }
  MemoryCanvas canvas(host.client_rect(main.window).width(), host.client_rect(main.window).height());
  main.on_paint(canvas);  // builds the texture once, outside the timing
  for (auto _ : state) {
    main.on_paint(canvas);
    benchmark::DoNotOptimize(canvas.data());
  }
  host.destroy_window(main.window);
  free_background_texture();
}
BENCHMARK(BM_PaintMainWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
