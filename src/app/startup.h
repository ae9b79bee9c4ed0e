// Program start: the command-line mode when the command line holds anything
// but blanks, the windowed mode otherwise.
#pragma once

// command_line: the text after the program's own name. Returns the process
// exit code.
int vorlix_main(const char* command_line, int show_command = 1);
