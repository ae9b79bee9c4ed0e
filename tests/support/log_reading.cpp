/*
 * Checks the log strictly from front to back: the fixed header and footer must match, and the text
 * between them is walked entry by entry. The first mismatch ends the reading with a description in
 * problem, while entries read before it stay in the result, so callers look at problem first.
 */
#include "support/log_reading.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr const char* kHeader = "<html>\n<head>\n<title>Vorlix</title>\n</head>\n<body>\n";
constexpr const char* kFooter = "</body>\n</html>\n";
constexpr const char* kEntryStart = "<div align=\"center\">";
constexpr const char* kEntryEnd = "</div>";
constexpr const char* kValue = "<p align=\"right\">";

}  // namespace

LogRead read_log(const std::string& raw) {
  LogRead read;
  std::string text = raw;
  // Lets CRLF and LF logs match the same constants; the byte positions in problem therefore count
  // the stripped text.
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  const std::size_t header = std::strlen(kHeader);
  const std::size_t footer = std::strlen(kFooter);
  // The size test comes first, or text.size() - footer could wrap below zero.
  if (text.size() < header + footer || text.compare(0, header, kHeader) != 0 ||
      text.compare(text.size() - footer, footer, kFooter) != 0) {
    read.problem = "no header or no footer";
    return read;
  }
  const std::size_t end = text.size() - footer;
  for (std::size_t at = header; at < end;) {
    const std::size_t close = text.find(kEntryEnd, at);
    if (text.compare(at, std::strlen(kEntryStart), kEntryStart) != 0 ||
        close == std::string::npos || close >= end) {
      read.problem = "an entry that is not whole at byte " + std::to_string(at);
      return read;
    }
    const std::string entry = text.substr(at, close - at);
    const std::size_t label = entry.find("Enviado a:");
    // Searching from the label skips earlier right-aligned cells; a missing label passes npos on
    // to the test below.
    const std::size_t value = label == std::string::npos ? label : entry.find(kValue, label);
    // Starting at 1 skips the entry's own opening, so a second one means the first entry never
    // closed.
    if (entry.find(kEntryStart, 1) != std::string::npos || value == std::string::npos) {
      read.problem = "entries run into each other at byte " + std::to_string(at);
      return read;
    }
    const std::size_t from = value + std::strlen(kValue);
    read.entries.push_back({entry.find("Enviado CON exito") != std::string::npos,
                            entry.substr(from, entry.find("</td>", from) - from)});
    at = close + std::strlen(kEntryEnd);
    while (at < end && text[at] == '\n') ++at;
  }
  return read;
}

LogRead read_log_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return read_log(
      std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}
