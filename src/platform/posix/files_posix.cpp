#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include "platform/files_probe.h"

namespace platform {

namespace {

// A stream over nothing whose flushes lose every byte: an explicit one fails
// as on a full disk, any other (a close's) says nothing, as under Wine.
ssize_t write_lost(void*, const char*, size_t size) {
  if (!FilesProbe::explicit_flush) return static_cast<ssize_t>(size);
  errno = ENOSPC;
  return -1;
}
int close_lost(void*) { return 0; }

// The file made, or in its place, when the probe says so, a stream that
// loses its bytes at the flush (the file stays empty). nullptr on failure,
// the descriptor then closed.
std::FILE* stream_for(int descriptor) {
  if (!files_probe.next_flush_fails()) {
    std::FILE* file = fdopen(descriptor, "w");
    if (file == nullptr) close(descriptor);
    return file;
  }
  close(descriptor);
  cookie_io_functions_t lost = {nullptr, write_lost, nullptr, close_lost};
  return fopencookie(nullptr, "w", lost);
}

}  // namespace

namespace {

// The locks are record locks on one byte of an open file description: unlike
// flock, they and the file locks of programs under Wine see each other; and
// unlike a process's own record locks, they belong to the descriptor, so
// threads that each open the file exclude one another, and closing another
// descriptor of the file leaves them held. The bytes are those the Windows
// build locks.
constexpr off_t kLockByte = 0;
constexpr off_t kClaimByte = 0x7FFFFFF0;  // far past any content

struct flock byte_at(off_t at, short type) {
  struct flock range = {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = at;
  range.l_len = 1;
  return range;
}

// 0 once the byte is locked; waits for it when `wait`.
int lock_byte(int descriptor, off_t at, short type, bool wait) {
  struct flock range = byte_at(at, type);
  int result;
  do {
    result = fcntl(descriptor, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range);
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

std::FILE* create_temp_file_beside(const char* beside, bool /*text_mode*/, std::string* path) {
  std::string folder(beside);
  const std::size_t slash = folder.find_last_of('/');
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
  std::string name = folder + "vlxXXXXXX";
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) return nullptr;
  fchmod(descriptor, 0644);  // like any file the program creates, not private
  // Claimed while open, so that a start clearing what crashed runs left
  // passes it over.
  lock_byte(descriptor, kClaimByte, F_WRLCK, false);
  std::FILE* file = nullptr;
  if (files_probe.next_temp_file_fails()) {
    close(descriptor);
    file = std::fopen("/dev/full", "w");
  } else {
    file = stream_for(descriptor);
  }
  if (file == nullptr) {
    unlink(name.c_str());
    return nullptr;
  }
  *path = name;
  return file;
}

bool replace_file(const char* from, const char* to) { return std::rename(from, to) == 0; }

long long file_size(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

namespace {

// The file's bytes onto the disk; counted, so that a test sees every write
// that should be durable go through here.
bool sync_descriptor(int descriptor) {
  ++files_probe.flushes;
  int result;
  do {
    result = fsync(descriptor);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace

std::FILE* create_file_anew(const char* path, bool /*text_mode*/) {
  unlink(path);  // a folder stays, and the exclusive create below fails on it
  const int descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) return nullptr;
  std::FILE* file = stream_for(descriptor);
  if (file == nullptr) unlink(path);
  return file;
}

bool flush_to_disk(const char* path) {
  const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool synced = sync_descriptor(descriptor);
  close(descriptor);
  return synced;
}

bool rewrite_file_in_place(const char* path, const char* bytes, std::size_t size) {
  // No O_CREAT: only a file that stands there is written, and never through a link.
  const int descriptor = open(path, O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < size;) {
    const ssize_t written = write(descriptor, bytes + done, size - done);
    if (written < 0 && errno == EINTR) continue;
    ok = written > 0;
    if (ok) done += static_cast<std::size_t>(written);
  }
  ok = ok && ftruncate(descriptor, static_cast<off_t>(size)) == 0 && sync_descriptor(descriptor);
  return close(descriptor) == 0 && ok;
}

std::vector<FolderFile> folder_files(const char* folder, const char* prefix) {
  const std::size_t prefix_size = std::strlen(prefix);
  std::vector<FolderFile> files;
  const std::string base = *folder == '\0' ? std::string(".") : std::string(folder);
  DIR* dir = opendir(base.c_str());
  if (dir == nullptr) return files;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = readdir(dir)) {
    if (std::strncmp(entry->d_name, prefix, prefix_size) != 0) continue;
    struct stat info;
    const std::string path = base + "/" + entry->d_name;
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    files.push_back({entry->d_name, static_cast<long long>(now - info.st_mtime)});
  }
  closedir(dir);
  return files;
}

PathKind path_kind(const char* path) {
  struct stat info;
  if (stat(path, &info) == 0) return S_ISREG(info.st_mode) ? PathKind::regular : PathKind::other;
  if (errno != ENOENT) return PathKind::other;
  // Nothing to be found: a dangling link still stands there.
  return lstat(path, &info) == 0 ? PathKind::other : PathKind::missing;
}

std::string absolute_path(const char* path) {
  if (path[0] == '/') return path;
  char folder[4096];
  if (getcwd(folder, sizeof folder) == nullptr) return path;
  return std::string(folder) + (folder[1] != '\0' ? "/" : "") + path;
}

bool text_mode_folds_line_ends() { return false; }

bool is_plain_input(std::FILE* file) {
  struct stat info;
  if (fstat(fileno(file), &info) != 0) return false;
  if (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode)) return true;
  // /dev/stdin and its like: whatever standard input is, it has an end.
  struct stat input;
  return fstat(STDIN_FILENO, &input) == 0 && input.st_dev == info.st_dev && input.st_ino == info.st_ino;
}


FileLock::FileLock(const char* path, bool wait) {
  // A link is not followed: the lock never creates a file elsewhere.
  int descriptor = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  short type = F_WRLCK;
  if (descriptor < 0 && errno == EACCES) {
    // A lock file only to be read: a shared lock, which still holds off
    // every copy that can write it (as Wine does for such a handle).
    descriptor = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    type = F_RDLCK;
  }
  if (descriptor < 0) return;
  if (lock_byte(descriptor, kLockByte, type, wait) != 0) {
    busy_ = !wait && (errno == EAGAIN || errno == EACCES);
    close(descriptor);
    return;
  }
  handle_ = descriptor;
}

FileLock::~FileLock() {
  if (handle_ == kNoHandle) return;
  close(static_cast<int>(handle_));  // closing the descriptor releases the lock
}

ClaimedFile::ClaimedFile(const char* path) : path_(path) {
  const int descriptor = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (descriptor < 0) return;
  if (lock_byte(descriptor, kClaimByte, F_WRLCK, false) != 0) {
    close(descriptor);
    return;
  }
  handle_ = descriptor;
}

ClaimedFile::~ClaimedFile() {
  if (handle_ == kNoHandle) return;
  // Removed while still claimed: nobody takes it for a file left unclaimed.
  unlink(path_.c_str());
  close(static_cast<int>(handle_));
}

void ClaimedFile::leave() {
  if (handle_ == kNoHandle) return;
  close(static_cast<int>(handle_));
  handle_ = kNoHandle;
}

bool ClaimedFile::hold(const std::string& bytes) {
  if (handle_ == kNoHandle) return false;
  const int descriptor = static_cast<int>(handle_);
  if (ftruncate(descriptor, 0) != 0) return false;
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  off_t at = 0;
  while (left > 0) {
    const ssize_t written = pwrite(descriptor, p, left, at);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    p += written;
    left -= static_cast<std::size_t>(written);
    at += written;
  }
  return true;
}

long ClaimedFile::size() const {
  struct stat info;
  if (handle_ == kNoHandle || fstat(static_cast<int>(handle_), &info) != 0) return -1;
  return static_cast<long>(info.st_size);
}

bool file_claimed(const char* path) {
  const int descriptor = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return false;
  // Asked without taking anything.
  struct flock range = byte_at(kClaimByte, F_RDLCK);
  const bool claimed = fcntl(descriptor, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
  close(descriptor);
  return claimed;
}

bool empty_file(const char* path) {
  const int descriptor = open(path, O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool emptied = ftruncate(descriptor, 0) == 0;
  return close(descriptor) == 0 && emptied;
}

namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; false when closing reports a failed write.
  bool close_now() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

// Writes all of n bytes at *at, moving *at on.
bool write_all(int fd, const char* bytes, std::size_t n, off_t* at) {
  while (n > 0) {
    const ssize_t written = pwrite(fd, bytes, n, *at);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    n -= static_cast<std::size_t>(written);
    *at += written;
  }
  return true;
}

// The copy through a buffer, from *in_at to the end of `in`.
long copy_through_buffer(int in, off_t* in_at, int out, off_t* out_at) {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kFileCopyBufferSize]);
  char small[8192];
  char* bytes = buffer ? buffer.get() : small;
  const std::size_t size = buffer ? kFileCopyBufferSize : sizeof small;
  long copied = 0;
  for (;;) {
    const ssize_t got = pread(in, bytes, size, *in_at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) return copied;
    if (!write_all(out, bytes, static_cast<std::size_t>(got), out_at)) return -1;
    *in_at += got;
    copied += static_cast<long>(got);
  }
}

}  // namespace

long append_file_tail(const char* from, long offset, const char* to) {
  Descriptor in(open(from, O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return -1;
  // Not opened for appending: the system's copy refuses such a file.
  Descriptor out(open(to, O_WRONLY | O_CLOEXEC));
  if (out.get() < 0) return -1;
  off_t in_at = offset;
  off_t out_at = lseek(out.get(), 0, SEEK_END);
  if (out_at < 0) return -1;
  long copied = 0;
  struct stat info;
  if (fstat(in.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > in_at) {
    // Written straight from the pages the system holds of the old file:
    // one copy, whatever the two offsets, where the kernel's file-to-file
    // copy slows down when they differ within a page.
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, in.get(), 0);
    if (mapped != MAP_FAILED) {
      const std::size_t tail = size - static_cast<std::size_t>(in_at);
      const bool written = write_all(out.get(), static_cast<const char*>(mapped) + in_at, tail, &out_at);
      munmap(mapped, size);
      if (!written) return -1;
      return out.close_now() ? static_cast<long>(tail) : -1;
    }
  }
#ifdef __linux__
  // The kernel copies from file to file without the bytes passing through
  // this process; a file system that cannot falls back to the buffer.
  for (;;) {
    const ssize_t moved = copy_file_range(in.get(), &in_at, out.get(), &out_at, 1 << 30, 0);
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0) {
      if (copied == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                          errno == EOPNOTSUPP || errno == EBADF)) {
        break;
      }
      return -1;
    }
    if (moved == 0) return out.close_now() ? copied : -1;
    copied += static_cast<long>(moved);
  }
#endif
  const long rest = copy_through_buffer(in.get(), &in_at, out.get(), &out_at);
  if (rest < 0) return -1;
  return out.close_now() ? copied + rest : -1;
}

}  // namespace platform
