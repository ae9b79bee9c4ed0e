// What start-up decides before anything else, apart from the program entry
// so that tests reach it: the order of the credits and whether the command
// line holds anything for the command-line mode.
#pragma once
#include <ctime>

// Seeds the random number generator with the time and takes the lowest bit
// of one draw: the index (0 or 1) of the name the credits begin with.
int draw_credits_order(std::time_t now);

// The command line without its leading blanks: spaces, tabs and every
// other code up to the space character. An empty result means the windowed
// mode.
const char* skip_command_line_blanks(const char* command_line);
