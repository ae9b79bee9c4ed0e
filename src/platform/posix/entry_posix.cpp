// Native program entry: the arguments joined by spaces are the command line.
#include <signal.h>

#include <string>

#include "platform/entry.h"

int main(int argc, char** argv) {
  // A reader that goes away (`vorlix ... | head -n 1`) must not end the
  // send halfway: failed writes to standard output are dropped instead.
  signal(SIGPIPE, SIG_IGN);
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return command_line_main(line.c_str());
}
