// A new, empty folder of this test process's own under the system's
// temporary folder (mkdtemp-style: a random name, created only if no other
// process has it), removed with everything in it when the record goes.
// Tests that write files work there, so that runs side by side (ctest -j,
// two builds at once) never touch each other's files.
#pragma once
#include <filesystem>
#include <string>

// prefix followed by a random number: a name (of a system-wide mutex, say)
// that no other test process uses.
std::string unique_name(const char* prefix);

class TempFolder {
 public:
  explicit TempFolder(const char* prefix = "vorlix");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of a file in the folder.
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};
