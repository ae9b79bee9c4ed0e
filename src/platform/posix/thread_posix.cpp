/*
 * Starts detached threads, which nobody joins. Entry and argument travel in a heap record that
 * start_thread makes and trampoline frees.
 */
#include "platform/thread.h"
#include "platform/thread_probe.h"

#include <pthread.h>

#include <new>

namespace platform {
namespace {

struct Start {
  ThreadEntry entry;
  void* argument;
};

void* trampoline(void* raw) {
  Start start = *static_cast<Start*>(raw);
  // Freed before entry runs, so an entry that never returns does not leak the record.
  delete static_cast<Start*>(raw);
  start.entry(start.argument);
  return nullptr;
}

}  // namespace

bool start_thread(ThreadEntry entry, void* argument, std::size_t stack_size) {
  if (thread_probe.fail_next_start.exchange(false)) return false;
  Start* start = new (std::nothrow) Start{entry, argument};
  if (start == nullptr) return false;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  if (stack_size < kMinimumStackSize) stack_size = kMinimumStackSize;
  pthread_attr_setstacksize(&attributes, stack_size);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  const int failed = pthread_create(&thread, &attributes, trampoline, start);
  pthread_attr_destroy(&attributes);
  if (failed != 0) {
    // No thread took the record over, so it is still freed here.
    delete start;
    return false;
  }
  return true;
}

}  // namespace platform
