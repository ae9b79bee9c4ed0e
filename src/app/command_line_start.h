// The command line's run: the console set up, the line answered or its send
// done, the console put back. Kept apart from the windowed start so that a
// program without a window system links none of the window code.
#pragma once

// line: the command line after its leading blanks; native_words: whether
// the words only the native program answers (no arguments, -h, --version)
// are taken. Returns the process exit code.
int run_command_line(const char* line, bool native_words);
