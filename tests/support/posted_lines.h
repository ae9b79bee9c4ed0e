// The lines posted to the status line since its last reset, without their
// padding (at most the ten it keeps).
#pragma once
#include <string>
#include <vector>

#include "base/status_line.h"

using Lines = std::vector<std::string>;

inline Lines posted() {
  const StatusSnapshot s = status_snapshot();
  Lines lines;
  for (int i = 0; i < s.count && i < kStatusLines; ++i) {
    std::string line(s.text + i * kStatusColumns, kStatusColumns);
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}
