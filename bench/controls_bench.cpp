// The displays that repaint while the program runs: the message field and
// the status display, painted into memory as their windows are (the
// window's surface is in memory under both hosts), a tooltip, and a status
// line append from a worker's point of view. Paints carry x_memset (see
// floor.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "base/settings.h"
#include "base/status_line.h"
#include "base/canvas.h"
#include "app/status_display.h"
#include "ui/lcd_display.h"
#include "ui/tooltip.h"

#include "floor.h"

namespace {

std::string sample_text(int length) {
  const char* words = "Hola, llego a las nueve; guarda sitio. ";
  std::string text;
  while (static_cast<int>(text.size()) < length) text += words;
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// rows, columns, editable, text length.
void BM_PaintLcd(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const int columns = static_cast<int>(state.range(1));
  const int editable = static_cast<int>(state.range(2));
  LcdDisplay lcd;
  init_lcd(lcd, {rows, columns, 1, editable, 999});
  set_lcd_text(lcd, sample_text(static_cast<int>(state.range(3))).c_str());
  lcd_focus(lcd, true);
  lcd.blink = 1;
  const int w = lcd_window_width(columns);
  const int h = lcd_window_height(rows);
  MemoryCanvas window(w, h);
  floor_bench::paint_loop(state, w, h, [&] {
    lcd.on_paint(window);
    benchmark::DoNotOptimize(window.data());
  });
  state.SetLabel(std::to_string(rows) + " x " + std::to_string(columns));
  destroy_lcd(lcd);
}
BENCHMARK(BM_PaintLcd)
    ->Args({7, 57, 1, 390})  // the message field, nearly full
    ->Args({10, 80, 0, 800})  // the status display, all ten lines
    ->Args({1, 20, 1, 28})   // the name field, scrolled
    ->Unit(benchmark::kMicrosecond);

// The largest tooltip of the main window (the message field's help).
void BM_PaintTooltip(benchmark::State& state) {
  Tooltip tooltip;
  std::snprintf(tooltip.text, sizeof tooltip.text, "%s",
                "TEXTO DEL MENSAJE\n-----------------\n"
                "- Se pueden escribir tantos caracteres como se desee.\n"
                "- Si el numero de caracteres desborda el admitido\n"
                "  por el servidor, se enviaran multiples mensajes.\n"
                "- Haciendo doble click se inicia un mensaje nuevo.\n"
                "- Con SHIFT+INS o CTRL+V podra pegar el contenido\n"
                "  del portapapeles.");
  measure_tooltip_text(tooltip.text, &tooltip.width, &tooltip.height);
  MemoryCanvas window(tooltip.width, tooltip.height);
  floor_bench::paint_loop(state, tooltip.width, tooltip.height, [&] {
    tooltip.on_paint(window);
    benchmark::DoNotOptimize(window.data());
  });
}
BENCHMARK(BM_PaintTooltip)->Unit(benchmark::kMicrosecond);

// One post_status: the ten-line shift, and the whole text handed to the
// status display under its mutex (its timer repaints it).
void BM_PostStatus(benchmark::State& state) {
  reset_status_line();
  LcdDisplay status;
  init_lcd(status, {kStatusLines, kStatusColumns, 1, 0, 20});
  const bool attached = state.range(0) != 0;
  if (attached && attach_lcd_status_display(status) != 0) {
    state.SkipWithError("status display refused");
    return;
  }
  const char* line = "Mensaje (1/1) \"Hola, llego a las nue......\" enviado correctamente\n";
  for (auto _ : state) post_status(line);
  detach_lcd_status_display(status);
  destroy_lcd(status);
  reset_status_line();
  state.SetLabel(attached ? "with the status display" : "without a display");
}
BENCHMARK(BM_PostStatus)->Arg(1)->Arg(0);

}  // namespace
