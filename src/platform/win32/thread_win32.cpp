#include "platform/thread.h"
#include "platform/thread_probe.h"

#include <windows.h>
#include <process.h>

#include <new>

namespace platform {
namespace {

struct Start {
  ThreadEntry entry;
  void* argument;
};

constexpr unsigned char kPaint = 0xA5;
constexpr std::size_t kPage = 4096;
// Pages at the bottom of the reservation left alone: the last ones cannot
// be committed without a stack overflow.
constexpr std::size_t kBottomMargin = 3 * kPage;

// Paints the stack below the caller's frame down to near the bottom of its
// reservation, from the top down, so that the writes meet the guard page in
// the order the system moves it. Returns the lowest painted byte.
__attribute__((noinline)) unsigned char* paint_stack() {
  unsigned char mark = 0;
  MEMORY_BASIC_INFORMATION region;
  if (VirtualQuery(&mark, &region, sizeof region) == 0) return nullptr;
  unsigned char* bottom = static_cast<unsigned char*>(region.AllocationBase) + kBottomMargin;
  volatile unsigned char* at = &mark - 256;
  for (; at >= bottom; --at) *at = kPaint;
  return bottom;
}

void note_deepest(std::size_t used) {
  std::size_t deepest = thread_probe.deepest_stack.load();
  while (used > deepest && !thread_probe.deepest_stack.compare_exchange_weak(deepest, used)) {
  }
}

unsigned __stdcall trampoline(void* raw) {
  Start start = *static_cast<Start*>(raw);
  delete static_cast<Start*>(raw);
  if (!thread_probe.measure_stacks.load()) {
    start.entry(start.argument);
    return 0;
  }
  unsigned char top = 0;
  unsigned char* bottom = paint_stack();
  start.entry(start.argument);
  if (bottom != nullptr) {
    const unsigned char* lowest = bottom;
    while (lowest < &top && *lowest == kPaint) ++lowest;
    note_deepest(static_cast<std::size_t>(&top - lowest));
  }
  return 0;
}

}  // namespace

bool start_thread(ThreadEntry entry, void* argument, std::size_t stack_size) {
  if (thread_probe.fail_next_start.exchange(false)) return false;
  Start* start = new (std::nothrow) Start{entry, argument};
  if (start == nullptr) return false;
  // _beginthreadex keeps the C runtime's per-thread state right. The size is
  // the stack's reservation, rounded up to 64 KB by the system: as a commit
  // it would come beside the program's default reservation of 2 MB, and a
  // thousand such threads fill a 32-bit address space.
  const uintptr_t handle = _beginthreadex(nullptr, static_cast<unsigned>(stack_size), trampoline, start,
                                          STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (handle == 0) {
    delete start;
    return false;
  }
  CloseHandle(reinterpret_cast<HANDLE>(handle));  // nobody waits for it
  return true;
}

}  // namespace platform
