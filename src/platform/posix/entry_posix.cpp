// Native program entry: the arguments joined by spaces are the command line.
#include <string>

#include "platform/entry.h"

int main(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return program_main(line.c_str(), 1);
}
