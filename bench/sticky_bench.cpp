// The panels' costs: the group move that runs on every position change of
// the main window (during a drag, once per mouse move).
#include <benchmark/benchmark.h>

#include "platform/headless/headless_host.h"
#include "ui/sticky_window.h"

namespace {

struct MainRecord final : platform::WindowHandler {
  void on_moved() override {
    if (group != nullptr) move_sticky_group(*group);
  }
  StickyGroup* group = nullptr;
};

// Four panels stuck around a main window in the middle of the screen, all
// shown; each iteration moves the main window by one pixel, as a drag does,
// and the group follows.
void BM_MoveStickyGroup(benchmark::State& state) {
  platform::HeadlessHost host;
  MainRecord main;
  platform::WindowSpec shape;
  shape.class_name = "Main";
  shape.x = 200;
  shape.y = 100;
  shape.width = 512;
  shape.height = 201;
  shape.visible = true;
  const platform::Window window = host.create_window(shape, &main);
  StickyGroup group;
  init_sticky_group(group, host, window);
  StickyWindow panels[kStickyWindowLimit];
  const int places[kStickyWindowLimit][4] = {
      {200, 306, 320, 128}, {200, 429, 320, 128}, {520, 306, 192, 256}, {200, 557, 512, 128}};
  for (int i = 0; i < kStickyWindowLimit; ++i) {
    create_sticky_window(panels[i], group, places[i][0], places[i][1], places[i][2], places[i][3],
                         i + 1, {});
    show_sticky_window(panels[i], 1);
  }
  group.complete = true;
  main.group = &group;
  move_sticky_group(group);
  int step = 0;
  for (auto _ : state) {
    const int x = 200 + (step++ & 63);
    host.move_window(window, x, 100, 512, 201, true);
    benchmark::DoNotOptimize(panels[3].offset_y);
  }
  if (panels[3].stuck != 1) state.SkipWithError("the status bar came loose");
  host.destroy_window(window);
}
BENCHMARK(BM_MoveStickyGroup)->Unit(benchmark::kMicrosecond);

}  // namespace
