#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/files_probe.h"

namespace platform {

WholeWrite write_file_whole(const char* path, const char* bytes, std::size_t size) {
  const std::string new_path = std::string(path) + kNewFileSuffix;
  std::FILE* file = create_file_anew(new_path.c_str(), false);
  if (file == nullptr) return WholeWrite::cannot_create;
  bool ok = !files_probe.next_temp_file_fails() && std::fwrite(bytes, 1, size, file) == size;
  ok = finish_written_file(file) && ok;
  // A flush may lose bytes without a word: the size on the disk tells.
  ok = ok && file_size(new_path.c_str()) == static_cast<long long>(size);
  // On the disk before it takes the old one's place, so that a crash of the
  // system leaves the old file or the new one, whole.
  if (!ok || !flush_to_disk(new_path.c_str()) || !replace_file(new_path.c_str(), path)) {
    std::remove(new_path.c_str());
    return WholeWrite::failed;
  }
  return WholeWrite::written;
}

bool finish_written_file(std::FILE* file) {
  files_probe.explicit_flush = true;
  const bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
  files_probe.explicit_flush = false;
  return std::fclose(file) == 0 && flushed;
}

}  // namespace platform
