/*
 * Wraps a recursive pthread mutex, kept on the heap behind an untyped handle, so one thread may
 * lock it again if it unlocks as often; the name is ignored.
 */
#include "platform/system_mutex.h"

#include <pthread.h>

namespace platform {

SystemMutex::SystemMutex(const char* /*name*/) {
  auto* mutex = new pthread_mutex_t;
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  handle_ = mutex;
}

SystemMutex::~SystemMutex() {
  auto* mutex = static_cast<pthread_mutex_t*>(handle_);
  // No thread may still hold the mutex here.
  pthread_mutex_destroy(mutex);
  delete mutex;
}

void SystemMutex::lock() { pthread_mutex_lock(static_cast<pthread_mutex_t*>(handle_)); }
void SystemMutex::unlock() { pthread_mutex_unlock(static_cast<pthread_mutex_t*>(handle_)); }

}  // namespace platform
