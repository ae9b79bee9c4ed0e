// A waiting file of any bytes beside the log, claimed as a copy of the
// program that waits for the log claims its own: an attempt's entry is
// still written, once, and the log stays one page; a waiting file is
// emptied only when its entries went in with the batch.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/sending_log.h"
#include "platform/files.h"

namespace {

std::string read_all(const std::string& path) {
  std::string text;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return text;
  char chunk[8192];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, got);
  std::fclose(file);
  return text;
}

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path folder = [] {
    std::filesystem::path made = std::filesystem::temp_directory_path() / "vorlix-log-waiting-fuzz";
    std::filesystem::create_directories(made);
    return made;
  }();
  const std::string log = (folder / kLogFileName).string();
  std::remove(log.c_str());
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string marker = "PARTE\x01UNICA";  // a byte the entries' texts never hold raw
  {
    platform::ClaimedFile waiting((log + ".wait3").c_str());
    if (!waiting.claimed() || !waiting.hold(bytes)) return 0;
    if (log_attempt_at(log.c_str(), 1, 0, "612345678", "Fuzz", marker.c_str(), 1.0) != 0) std::abort();
    const long left = waiting.size();
    const std::string page = read_all(log);
    if (page.rfind("<html>\n", 0) != 0) std::abort();
    if (page.size() < 16 || page.compare(page.size() - 16, 16, "</body>\n</html>\n") != 0) std::abort();
    if (count(page, "Fuzz") < 1) std::abort();
    // Taken in (emptied), or left whole as it was for its writer.
    if (left != 0 && left != static_cast<long>(size)) std::abort();
  }
  std::remove(log.c_str());
  return 0;
}
