#include "platform/files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {

std::FILE* create_temp_file_beside(const char* beside, bool /*text_mode*/, std::string* path) {
  std::string folder(beside);
  const std::size_t slash = folder.find_last_of('/');
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
  std::string name = folder + "vlxXXXXXX";
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) return nullptr;
  fchmod(descriptor, 0644);  // like any file the program creates, not private
  std::FILE* file = fdopen(descriptor, "w");
  if (file == nullptr) {
    close(descriptor);
    unlink(name.c_str());
    return nullptr;
  }
  *path = name;
  return file;
}

bool replace_file(const char* from, const char* to) { return std::rename(from, to) == 0; }

std::FILE* create_file_anew(const char* path, bool /*text_mode*/) {
  unlink(path);  // a folder stays, and the exclusive create below fails on it
  const int descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) return nullptr;
  std::FILE* file = fdopen(descriptor, "w");
  if (file == nullptr) {
    close(descriptor);
    unlink(path);
  }
  return file;
}

bool flush_to_disk(const char* path) {
  const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  int result;
  do {
    result = fsync(descriptor);
  } while (result != 0 && errno == EINTR);
  close(descriptor);
  return result == 0;
}

PathKind path_kind(const char* path) {
  struct stat info;
  if (stat(path, &info) == 0) return S_ISREG(info.st_mode) ? PathKind::regular : PathKind::other;
  if (errno != ENOENT) return PathKind::other;
  // Nothing to be found: a dangling link still stands there.
  return lstat(path, &info) == 0 ? PathKind::other : PathKind::missing;
}

bool is_plain_input(std::FILE* file) {
  struct stat info;
  if (fstat(fileno(file), &info) != 0) return false;
  if (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode)) return true;
  // /dev/stdin and its like: whatever standard input is, it has an end.
  struct stat input;
  return fstat(STDIN_FILENO, &input) == 0 && input.st_dev == info.st_dev && input.st_ino == info.st_ino;
}

FileLock::FileLock(const char* path) {
  // A link is not followed: the lock never creates a file elsewhere.
  int descriptor = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (descriptor < 0 && errno == EACCES) descriptor = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return;
  int result;
  do {
    result = flock(descriptor, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    close(descriptor);
    return;
  }
  handle_ = descriptor;
}

FileLock::~FileLock() {
  if (handle_ == kNoHandle) return;
  close(static_cast<int>(handle_));  // closing the last descriptor releases the lock
}

}  // namespace platform
