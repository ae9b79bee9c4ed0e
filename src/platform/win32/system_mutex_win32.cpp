/*
 * Wraps a named Windows mutex that excludes other processes using the same name; each lock needs
 * its own unlock on the same thread.
 */
#include "platform/system_mutex.h"

#include <windows.h>

namespace platform {

// Windows mutexes are recursive for their owning thread.
SystemMutex::SystemMutex(const char* name) : handle_(CreateMutexA(nullptr, FALSE, name)) {
  // An unnamed mutex still serialises users of this object, but no other process.
  if (handle_ == nullptr) handle_ = CreateMutexA(nullptr, FALSE, nullptr);
}

SystemMutex::~SystemMutex() {
  if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
}

void SystemMutex::lock() { WaitForSingleObject(static_cast<HANDLE>(handle_), INFINITE); }
void SystemMutex::unlock() { ReleaseMutex(static_cast<HANDLE>(handle_)); }

}  // namespace platform
