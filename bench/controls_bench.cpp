// The displays that repaint four times a second: the message field and the
// status display, painted into memory as their windows do (off-screen
// bitmap, then one block copy), and a status line append from a worker's
// point of view.
#include <benchmark/benchmark.h>

#include <string>

#include "base/settings.h"
#include "base/status_line.h"
#include "base/canvas.h"
#include "app/status_display.h"
#include "ui/lcd_display.h"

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
  init_lcd(lcd, rows, columns, 1, editable, 999);
  set_lcd_text(lcd, sample_text(static_cast<int>(state.range(3))).c_str());
  lcd_focus(lcd, true);
  lcd.blink = 1;
  MemoryCanvas window(lcd_window_width(columns), lcd_window_height(rows));
  for (auto _ : state) {
    lcd.on_paint(window);
    benchmark::DoNotOptimize(window.data());
  }
  state.SetLabel(std::to_string(rows) + " x " + std::to_string(columns));
}
BENCHMARK(BM_PaintLcd)
    ->Args({7, 57, 1, 390})  // the message field, nearly full
    ->Args({10, 80, 0, 800})  // the status display, all ten lines
    ->Unit(benchmark::kMicrosecond);

// One post_status: the ten-line shift, and the whole text handed to the
// status display under its mutex (its timer repaints it).
void BM_PostStatus(benchmark::State& state) {
  reset_status_line();
  LcdDisplay status;
  init_lcd(status, kStatusLines, kStatusColumns, 1, 0, 20);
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
