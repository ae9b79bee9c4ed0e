#include "platform/files.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace platform
