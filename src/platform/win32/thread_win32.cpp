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

unsigned __stdcall trampoline(void* raw) {
  Start start = *static_cast<Start*>(raw);
  delete static_cast<Start*>(raw);
  start.entry(start.argument);
  return 0;
}

}  // namespace

bool start_thread(ThreadEntry entry, void* argument, std::size_t stack_size) {
  if (thread_probe.fail_next_start.exchange(false)) return false;
  Start* start = new (std::nothrow) Start{entry, argument};
  if (start == nullptr) return false;
  // _beginthreadex keeps the C runtime's per-thread state right. The size is
  // the committed stack; Windows reserves at least its default beside it.
  const uintptr_t handle =
      _beginthreadex(nullptr, static_cast<unsigned>(stack_size), trampoline, start, 0, nullptr);
  if (handle == 0) {
    delete start;
    return false;
  }
  CloseHandle(reinterpret_cast<HANDLE>(handle));  // nobody waits for it
  return true;
}

}  // namespace platform
