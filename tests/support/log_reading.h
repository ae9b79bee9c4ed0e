// log.html read back: its entries, newest first, each checked to be whole
// (the header, entries that open and close once each, the footer).
#pragma once
#include <string>
#include <vector>

struct LogEntryRead {
  bool sent;          // "Enviado CON exito"
  std::string phone;  // the number it names
};

struct LogRead {
  std::vector<LogEntryRead> entries;
  std::string problem;  // empty when the log is whole
};

LogRead read_log(const std::string& text);
// The file at the path (a missing file reads as an empty log text).
LogRead read_log_file(const std::string& path);
