#include "platform/files.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace platform {

std::FILE* create_temp_file_beside(const char* beside, bool text_mode, std::string* path) {
  std::string folder(beside);
  const std::size_t slash = folder.find_last_of("/\\");
  folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
  char name[MAX_PATH + 16];
  // GetTempFileName creates the file, so the name is ours alone.
  if (GetTempFileNameA(folder.c_str(), "vlx", 0, name) == 0) return nullptr;
  std::FILE* file = std::fopen(name, text_mode ? "w" : "wb");
  if (file == nullptr) {
    DeleteFileA(name);
    return nullptr;
  }
  *path = name;
  return file;
}

bool replace_file(const char* from, const char* to) {
  // rename() fails onto an existing file on Windows.
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace platform
