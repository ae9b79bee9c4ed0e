// Native program entry: the arguments joined by spaces are the command line.
#include <string>

#include "app/startup.h"

int main(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return vorlix_main(line.c_str());
}
