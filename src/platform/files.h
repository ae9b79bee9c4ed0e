// File operations that differ between the systems.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Creates a new, empty file with a unique name ("vlx...") in the folder of
// `beside` (a path), claimed while it is open (file_claimed tells; on
// Windows it cannot be removed meanwhile), opened for writing, in text mode when text_mode (line feeds become
// CR LF on Windows) and binary mode otherwise; its path goes to *path.
// nullptr on failure.
std::FILE* create_temp_file_beside(const char* beside, bool text_mode, std::string* path);
// Puts the file `from` in the place of `to`, replacing `to` if it exists.
bool replace_file(const char* from, const char* to);
// Appends the bytes of the file `from`, from byte `offset` to its end, to
// the end of the file `to`, unchanged: written from the old file's pages
// mapped into memory where they can be, else with the system's file-to-file
// copy where it has one, otherwise through a large buffer. The bytes appended,
// or -1 when a file cannot be opened, read or written.
long append_file_tail(const char* from, long offset, const char* to);

// The buffer of the copy where the system has no file-to-file copy.
constexpr std::size_t kFileCopyBufferSize = 1 << 20;

// Creates the file at path anew, opened for writing (text mode as above).
// Whatever stood there (a leftover file, a link) is removed first, and a link
// is never followed. nullptr on failure.
std::FILE* create_file_anew(const char* path, bool text_mode);
// Writes what the system still holds of the file at path to the disk.
bool flush_to_disk(const char* path);
// Ends the writing of a file opened through stdio: true only when every byte
// reached the system. The flush and the stream's error are asked before the
// close, since a close can report success after its own flush failed (a full
// disk under Wine). The file is closed in every case.
bool finish_written_file(std::FILE* file);
// The size in bytes of the file at path; -1 when there is none to be read.
long long file_size(const char* path);

// How a whole-file write ended.
enum class WholeWrite {
  written,         // the file holds the bytes
  cannot_create,   // no file could be made beside it; the file is as it was
  failed,          // a write, the flush or the move failed; the file is as it was
};
// The bytes into the file at path, whole or not at all: written into
// path + ".new" (made anew; one left by a crash is replaced), judged by its
// flush and its size, put on the disk, then moved into path's place. No
// ".new" is left behind.
WholeWrite write_file_whole(const char* path, const char* bytes, std::size_t size);
// The bytes over the existing file at path, in place: nothing is created,
// the file is cut to their length and put on the disk. False when the file
// cannot be opened or a step fails (what it then holds is not known).
bool rewrite_file_in_place(const char* path, const char* bytes, std::size_t size);
// A regular file of a folder: its name and the seconds since it was last
// written.
struct FolderFile {
  std::string name;
  long long age_seconds = 0;
};
// The regular files of the folder ("" the working folder) whose names start
// with `prefix`; none when it cannot be read. Only those are looked at.
std::vector<FolderFile> folder_files(const char* folder, const char* prefix = "");

// The suffix of the copy write_file_whole makes beside a file.
constexpr const char* kNewFileSuffix = ".new";

// What stands at a path. A link counts as what it points to; a link that
// points nowhere is `other`, so that nothing is created through it.
enum class PathKind { missing, regular, other };
PathKind path_kind(const char* path);

// The path as an absolute one (the working folder's, for a relative path),
// to tell a user which file was read; the path itself when it cannot be had.
std::string absolute_path(const char* path);

// Whether this system's text mode reads a CR LF as LF and takes a Ctrl-Z
// (0x1A) for the end of the file, as Windows does; a reader of raw bytes
// then does the same to read a text as the text mode would.
bool text_mode_folds_line_ends();

// Whether an open file can be read to its end as a text: a regular file, a
// pipe, or standard input itself; not a folder or a device.
bool is_plain_input(std::FILE* file);

// An exclusive lock on a lock file (created when missing), held until the
// record goes. It excludes other processes (the native program and the
// Windows one under Wine alike: a record lock on the file's first byte) and,
// as every holder opens the file anew, other threads too. Waits for as long
// as another holds it, unless told not to wait.
class FileLock {
 public:
  explicit FileLock(const char* path, bool wait = true);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // False when the lock file could not be opened or locked.
  bool held() const { return handle_ != kNoHandle; }
  // Not held because another holds it (only when told not to wait).
  bool busy() const { return busy_; }

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;  // descriptor on POSIX, HANDLE on Windows
  bool busy_ = false;
};

// A file this record claims for as long as it lives, which others (in this
// process or another) can see claimed without waiting: what a copy of the
// program leaves for another to pick up while it waits. The file is removed
// when the record goes.
class ClaimedFile {
 public:
  // Opens the file at path, creating it, and claims it without waiting;
  // claimed() is false when another record holds it (or it cannot be opened).
  explicit ClaimedFile(const char* path);
  ~ClaimedFile();
  ClaimedFile(const ClaimedFile&) = delete;
  ClaimedFile& operator=(const ClaimedFile&) = delete;

  bool claimed() const { return handle_ != kNoHandle; }
  // Gives up the claim and leaves the file where it is.
  void leave();
  // Makes the file hold exactly these bytes. False on failure.
  bool hold(const std::string& bytes);
  // Its size as this record sees it: 0 once another has emptied it; -1 on failure.
  long size() const;

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  std::string path_;
  std::intptr_t handle_ = kNoHandle;
};

// Whether a ClaimedFile record claims the file at path now.
bool file_claimed(const char* path);
// Empties the file at path, which stays. False on failure.
bool empty_file(const char* path);

}  // namespace platform
