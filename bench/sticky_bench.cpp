// The panels' costs: the group move that runs on every position change of
// the main window (during a drag, once per mouse move), and one paint of
// the servers panel.
#include <benchmark/benchmark.h>

#include "app/main_window.h"
#include "base/settings.h"
#include "base/status_line.h"
#include "platform/headless/headless_host.h"
#include "ui/sticky_window.h"
#include "ui/texture.h"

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

// One paint of the servers panel as its windows paint it: the panel (the
// texture and the help band), the list of ten gateways and its scroll bar,
// each onto a canvas of its own client size.
void BM_PaintServersPanel(benchmark::State& state) {
  reset_settings();
  reset_status_line();
  free_background_texture();
  platform::HeadlessHost host;
  MainWindow main;
  if (build_main_window(main, host, platform::show::normal) != 0) {
    state.SkipWithError("no main window");
    return;
  }
  ServersPanel& servers = main.panels.servers;
  const platform::Rect panel = host.client_rect(servers.sticky.window);
  MemoryCanvas panel_canvas(panel.width(), panel.height());
  MemoryCanvas list_canvas(servers.list.width, servers.list.height);
  const platform::Rect bar = host.client_rect(servers.list.scroll.window);
  MemoryCanvas bar_canvas(bar.width(), bar.height());
  servers.sticky.on_paint(panel_canvas);  // builds the texture, outside the timing
  for (auto _ : state) {
    servers.sticky.on_paint(panel_canvas);
    paint_list(servers.list, list_canvas);
    paint_scroll(servers.list.scroll, bar_canvas);
    benchmark::DoNotOptimize(list_canvas.data());
  }
  if (list_count(servers.list) != 10) state.SkipWithError("not ten servers");
  host.destroy_window(main.window);
  destroy_main_controls(main);
  free_background_texture();
  reset_status_line();
}
BENCHMARK(BM_PaintServersPanel)->Unit(benchmark::kMicrosecond);

}  // namespace
