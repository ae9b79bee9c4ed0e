// The program's start. The system's entry point (main natively, WinMain on
// Windows) lives here because only this layer sees the system; what the
// program then does is program_main, which the program itself defines.
#pragma once

// command_line: the text after the program's own name; show_command: one of
// the platform::show commands. Returns the process exit code.
int program_main(const char* command_line, int show_command);

// The start of a program without a window system: the command line alone,
// so that none of the window code (nor the maths library it needs) is
// linked into it.
int command_line_main(const char* command_line);
