// A recursive mutex that can carry a system-wide name (a named kernel mutex on
// Windows; the name only labels it on POSIX). Usable with std::lock_guard.
#pragma once

namespace platform {

class SystemMutex {
 public:
  explicit SystemMutex(const char* name = nullptr);
  ~SystemMutex();
  SystemMutex(const SystemMutex&) = delete;
  SystemMutex& operator=(const SystemMutex&) = delete;

  void lock();
  void unlock();

 private:
  void* handle_;  // HANDLE on Windows, pthread_mutex_t* on POSIX
};

}  // namespace platform
