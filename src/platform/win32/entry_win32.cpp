// Windows program entry: the text after the program's own name is the
// command line.
#include <windows.h>

#include "platform/entry.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int show_command) {
  return program_main(command_line, show_command);
}
