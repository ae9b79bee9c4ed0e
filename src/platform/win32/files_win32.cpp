#include "platform/files.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/files_probe.h"

namespace platform {

namespace {

// In place of a file made, when the probe says so: a stream into a pipe
// nobody reads, whose flush fails as on a full disk (the file stays empty).
std::FILE* stream_losing_bytes(const char* mode) {
  int ends[2];
  if (_pipe(ends, 4096, _O_BINARY | _O_NOINHERIT) != 0) return nullptr;
  _close(ends[0]);
  std::FILE* file = _fdopen(ends[1], mode);
  if (file == nullptr) _close(ends[1]);
  return file;
}

}  // namespace

std::FILE* create_temp_file_beside(const char* beside, bool text_mode, std::string* path) {
  std::string folder(beside);
  const std::size_t slash = folder.find_last_of("/\\");
  folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
  char name[MAX_PATH + 16];
  // GetTempFileName creates the file, so the name is ours alone.
  if (GetTempFileNameA(folder.c_str(), "vlx", 0, name) == 0) return nullptr;
  // The failing file is open for reading only: every write fails.
  const bool fails = files_probe.next_temp_file_fails();
  const char* mode = fails ? "rb" : text_mode ? "w" : "wb";
  std::FILE* file = !fails && files_probe.next_flush_fails() ? stream_losing_bytes(mode) : std::fopen(name, mode);
  if (file == nullptr) {
    DeleteFileA(name);
    return nullptr;
  }
  *path = name;
  return file;
}

long long file_size(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool replace_file(const char* from, const char* to) {
  // rename() fails onto an existing file on Windows.
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

std::FILE* create_file_anew(const char* path, bool text_mode) {
  DeleteFileA(path);  // a folder stays, and the exclusive create below fails on it
  const int mode = _O_WRONLY | _O_CREAT | _O_EXCL | _O_NOINHERIT | (text_mode ? _O_TEXT : _O_BINARY);
  const int descriptor = _open(path, mode, _S_IREAD | _S_IWRITE);
  if (descriptor < 0) return nullptr;
  const char* stream_mode = text_mode ? "w" : "wb";
  std::FILE* file = nullptr;
  if (files_probe.next_flush_fails()) {
    _close(descriptor);
    file = stream_losing_bytes(stream_mode);
  } else {
    file = _fdopen(descriptor, stream_mode);
    if (file == nullptr) _close(descriptor);
  }
  if (file == nullptr) DeleteFileA(path);
  return file;
}

namespace {

// The file's bytes onto the disk; counted, so that a test sees every write
// that should be durable go through here.
bool sync_handle(HANDLE file) {
  ++files_probe.flushes;
  return FlushFileBuffers(file) != 0;
}

}  // namespace

bool flush_to_disk(const char* path) {
  const HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool flushed = sync_handle(file);
  CloseHandle(file);
  return flushed;
}

bool rewrite_file_in_place(const char* path, const char* bytes, std::size_t size) {
  // OPEN_EXISTING: only a file that stands there is written.
  const HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < size;) {
    DWORD written = 0;
    ok = WriteFile(file, bytes + done, static_cast<DWORD>(size - done), &written, nullptr) && written > 0;
    done += written;
  }
  ok = ok && SetEndOfFile(file) && sync_handle(file);
  return CloseHandle(file) && ok;
}

std::vector<FolderFile> folder_files(const char* folder, const char* prefix) {
  std::vector<FolderFile> files;
  std::string pattern = *folder == '\0' ? std::string(".") : std::string(folder);
  // The system matches the names; its match of "x*" also takes short names
  // that start so, which the check below leaves out.
  pattern += std::string("\\") + prefix + "*";
  const std::size_t prefix_size = std::strlen(prefix);
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  FILETIME now_time;
  GetSystemTimeAsFileTime(&now_time);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  do {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
    if (_strnicmp(found.cFileName, prefix, prefix_size) != 0) continue;
    const long long age = static_cast<long long>(ticks(now_time) - ticks(found.ftLastWriteTime)) / 10000000;
    files.push_back({found.cFileName, age});
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return files;
}

PathKind path_kind(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::missing : PathKind::other;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKind::other;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    // A link: only one that leads to a file counts as that file.
    const HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return PathKind::other;
    CloseHandle(file);
  }
  return PathKind::regular;
}

std::string absolute_path(const char* path) {
  char full[MAX_PATH];
  const DWORD length = GetFullPathNameA(path, sizeof full, full, nullptr);
  if (length == 0 || length >= sizeof full) return path;
  return std::string(full, length);
}

bool text_mode_folds_line_ends() { return true; }

bool is_plain_input(std::FILE* file) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (handle == INVALID_HANDLE_VALUE) return false;
  const DWORD type = GetFileType(handle);
  return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;  // not CON, NUL, COM1 ...
}

FileLock::FileLock(const char* path, bool wait) {
  HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (file == INVALID_HANDLE_VALUE) return;
  OVERLAPPED at = {};
  const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  if (!LockFileEx(file, flags, 0, 1, 0, &at)) {
    busy_ = !wait && GetLastError() == ERROR_LOCK_VIOLATION;
    CloseHandle(file);
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

FileLock::~FileLock() {
  if (handle_ == kNoHandle) return;
  const HANDLE file = reinterpret_cast<HANDLE>(handle_);
  OVERLAPPED at = {};
  UnlockFileEx(file, 0, 1, 0, &at);
  CloseHandle(file);
}

namespace {

// The claim is a lock on one byte far past any content, so that the bytes
// themselves stay readable and writable by others.
constexpr DWORD kClaimOffset = 0x7FFFFFF0;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

ClaimedFile::ClaimedFile(const char* path) : path_(path) {
  const HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  OVERLAPPED at = {};
  at.Offset = kClaimOffset;
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    CloseHandle(file);
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

ClaimedFile::~ClaimedFile() {
  if (handle_ == kNoHandle) return;
  const HANDLE file = reinterpret_cast<HANDLE>(handle_);
  // Removed while still claimed (gone once the handle closes): nobody takes
  // it for a file left unclaimed.
  DeleteFileA(path_.c_str());
  OVERLAPPED at = {};
  at.Offset = kClaimOffset;
  UnlockFileEx(file, 0, 1, 0, &at);
  CloseHandle(file);
}

void ClaimedFile::leave() {
  if (handle_ == kNoHandle) return;
  const HANDLE file = reinterpret_cast<HANDLE>(handle_);
  OVERLAPPED at = {};
  at.Offset = kClaimOffset;
  UnlockFileEx(file, 0, 1, 0, &at);
  CloseHandle(file);
  handle_ = kNoHandle;
}

bool ClaimedFile::hold(const std::string& bytes) {
  if (handle_ == kNoHandle) return false;
  const HANDLE file = reinterpret_cast<HANDLE>(handle_);
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER || !SetEndOfFile(file)) {
    return false;
  }
  DWORD written = 0;
  return bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                           written == bytes.size());
}

long ClaimedFile::size() const {
  LARGE_INTEGER size;
  if (handle_ == kNoHandle || !GetFileSizeEx(reinterpret_cast<HANDLE>(handle_), &size)) return -1;
  return static_cast<long>(size.QuadPart);
}

bool file_claimed(const char* path) {
  const HANDLE file = CreateFileA(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED at = {};
  at.Offset = kClaimOffset;
  const bool free = LockFileEx(file, LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
  if (free) UnlockFileEx(file, 0, 1, 0, &at);
  CloseHandle(file);
  return !free;
}

bool empty_file(const char* path) {
  const HANDLE file = CreateFileA(path, GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool emptied = SetEndOfFile(file) != 0;
  return CloseHandle(file) != 0 && emptied;
}

namespace {

// Closes a file handle when it goes out of scope.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return handle_; }
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

}  // namespace

long append_file_tail(const char* from, long offset, const char* to) {
  // Windows has no copy of part of a file onto the end of another: the
  // bytes go through one large buffer, in raw reads and writes.
  FileHandle in(CreateFileA(from, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!in.ok()) return -1;
  FileHandle out(CreateFileA(to, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!out.ok()) return -1;
  if (SetFilePointer(in.get(), offset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
      SetFilePointer(out.get(), 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER) {
    return -1;
  }
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kFileCopyBufferSize]);
  char small[8192];
  char* bytes = buffer ? buffer.get() : small;
  const DWORD size = buffer ? static_cast<DWORD>(kFileCopyBufferSize) : sizeof small;
  long copied = 0;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in.get(), bytes, size, &got, nullptr)) return -1;
    if (got == 0) return copied;
    DWORD done = 0;
    while (done < got) {
      DWORD written = 0;
      if (!WriteFile(out.get(), bytes + done, got - done, &written, nullptr) || written == 0) {
        return -1;
      }
      done += written;
    }
    copied += static_cast<long>(got);
  }
}

}  // namespace platform
