// The list window: painting a full view as its window does (off-screen,
// then one block copy) against one plain fill of its area, adding to a
// nearly full list (the key search is linear), and a drag move across the
// whole list. Each reports the heap allocations of one iteration: the item
// store is allocated whole at creation, so working a list allocates
// nothing (a paint draws on a kept off-screen canvas, or on the window's
// own memory). A paint also reports x_memset (floor.h).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "base/canvas.h"
#include "ui/list_window.h"
#include "ui/texture.h"

#include "floor.h"

namespace {

std::atomic<long long> g_allocations{0};

}  // namespace

// Counts every allocation of the program; malloc and free underneath.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 114;  // 14 rows

std::string long_item(int n) {
  std::string text = "Contacto numero " + std::to_string(n) + "\x01";
  while (text.size() < 120) text += "600 123 456 - Hola, llego a las nueve. ";
  return text;
}

void fill(ListWindow& list, int items) {
  for (int i = 0; i < items; ++i) list_add(list, long_item(i).c_str(), i % 3);
}

void count_allocations(benchmark::State& state, long long before) {
  state.counters["allocs/iter"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_PaintFullList(benchmark::State& state) {
  ListWindow list;
  ListOptions options;
  options.value_column = 18;
  init_list(list, kWidth, kHeight, options);
  fill(list, 30);
  list.selection = 3;
  MemoryCanvas window(kWidth, kHeight);
  make_background_texture(window, 640, 480, 7);
  const auto paint = [&] {
    list.on_paint(window);
    benchmark::DoNotOptimize(window.data());
  };
  paint();  // a kept off-screen canvas, if one is made, outside the count
  constexpr int kCounted = 100;
  const long long before = g_allocations.load();
  for (int i = 0; i < kCounted; ++i) paint();
  state.counters["allocs/iter"] = static_cast<double>(g_allocations.load() - before) / kCounted;
  floor_bench::paint_loop(state, kWidth, kHeight, paint);
}
BENCHMARK(BM_PaintFullList)->Unit(benchmark::kMicrosecond);

// The yardstick: one solid fill of the list's area.
void BM_FillListArea(benchmark::State& state) {
  MemoryCanvas window(kWidth, kHeight);
  for (auto _ : state) {
    window.fill_rect(0, 0, kWidth, kHeight, rgb(1, 2, 3));
    benchmark::DoNotOptimize(window.data());
  }
}
BENCHMARK(BM_FillListArea)->Unit(benchmark::kMicrosecond);

// A new key into 1023 items: every key is compared, then the text appended;
// the item is removed again so that each iteration finds 1023.
void BM_AddToNearlyFullList(benchmark::State& state) {
  ListWindow list;
  init_list(list, kWidth, kHeight, {});
  fill(list, kListCapacity - 1);
  const std::string added = long_item(5000);
  const long long before = g_allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(list_add(list, added.c_str(), kItemPlain));
    list_remove_at(list, kListCapacity - 1);
  }
  count_allocations(state, before);
}
BENCHMARK(BM_AddToNearlyFullList)->Unit(benchmark::kMicrosecond);

// The key of the last of 1023 items: every key is compared, the last replaced.
void BM_ReplaceLastOfNearlyFullList(benchmark::State& state) {
  ListWindow list;
  init_list(list, kWidth, kHeight, {});
  fill(list, kListCapacity - 1);
  const std::string replaced = long_item(kListCapacity - 2);
  const long long before = g_allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(list_add(list, replaced.c_str(), kItemPlain));
  count_allocations(state, before);
}
BENCHMARK(BM_ReplaceLastOfNearlyFullList)->Unit(benchmark::kMicrosecond);

// The selected item dragged from one end of 1024 items to the other and
// back: each mouse message shifts 1023 slots.
void BM_DragAcrossFullList(benchmark::State& state) {
  ListWindow list;
  init_list(list, kWidth, kHeight, {});
  fill(list, kListCapacity);
  list_press(list, 0);
  const long long before = g_allocations.load();
  for (auto _ : state) {
    const int target = list.selection == 0 ? kListCapacity - 1 : 0;
    list_drag_to(list, (target - list.top_row) * kListRowHeight);
  }
  count_allocations(state, before);
  list_release(list);
}
BENCHMARK(BM_DragAcrossFullList)->Unit(benchmark::kMicrosecond);

}  // namespace
