// Drawing speed of the skinned controls' primitives on a memory canvas.
#include <benchmark/benchmark.h>

#include <string>

#include "base/canvas.h"
#include "ui/artwork.h"
#include "ui/button.h"
#include "ui/font.h"

#include "floor.h"

namespace {

// One full status line: 80 characters of mixed text.
void BM_DrawTextLine80(benchmark::State& state) {
  MemoryCanvas canvas(6 * 80 + 8, 16);
  std::string line;
  while (line.size() < 80) line += "Enviando Mensaje... (1/3) Movistar: OK \xE1\xE9\xED ";
  line.resize(80);
  for (auto _ : state) {
    draw_text(canvas, 0, 0, line.c_str(), rgb(250, 250, 240));
    benchmark::DoNotOptimize(canvas.data());
  }
  state.SetItemsProcessed(state.iterations() * 80);
}
BENCHMARK(BM_DrawTextLine80);

// The largest button face, as a button paints it, up (0) or held down (1).
void BM_DrawButton(benchmark::State& state) {
  const bool pressed = state.range(0) != 0;
  Button button;
  init_button(button, kButtonRetry, ButtonKind::push, ButtonClick{});
  button.state = pressed ? 1 : 0;
  MemoryCanvas canvas(kButtonRetry.width + 1, kButtonRetry.height + 1);
  floor_bench::paint_loop(state, canvas.width(), canvas.height(), [&] {
    paint_button(button, canvas);
    benchmark::DoNotOptimize(canvas.data());
  });
  state.SetLabel(pressed ? "pressed" : "up");
}
BENCHMARK(BM_DrawButton)->Arg(0)->Arg(1);

}  // namespace
