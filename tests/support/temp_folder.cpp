/*
 * Makes random names and claims a folder by creating it, trying another name when that fails.
 */
#include "support/temp_folder.h"

#include <cstdio>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <system_error>

std::string unique_name(const char* prefix) {
  // One generator per thread, seeded on first use, needs no lock.
  thread_local std::mt19937_64 pick = [] {
    std::random_device entropy;
    return std::mt19937_64((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
  }();
  char name[96];
  // Prefixes up to 78 characters fit; longer ones would cut off random digits.
  std::snprintf(name, sizeof name, "%s-%016llx", prefix, static_cast<unsigned long long>(pick()));
  return name;
}

TempFolder::TempFolder(const char* prefix) {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = unique_name(prefix);
    std::error_code error;
    // create_directory is false when the folder was there already: another
    // process has it, so pick again.
    if (std::filesystem::create_directory(base / name, error) && !error) {
      path_ = base / name;
      return;
    }
  }
  throw std::runtime_error("no temporary folder could be made");
}

TempFolder::~TempFolder() {
  // With an error code, remove_all reports failures without throwing a filesystem error out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}
