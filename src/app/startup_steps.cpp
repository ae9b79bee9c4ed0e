#include "app/startup_steps.h"

#include <cstdlib>

int draw_credits_order(std::time_t now) {
  std::srand(static_cast<unsigned>(now));
  return std::rand() & 1;
}

const char* skip_command_line_blanks(const char* command_line) {
  const char* text = command_line != nullptr ? command_line : "";
  // Bytes of 0x80 and above are letters of the code page, not blanks.
  while (*text != '\0' && static_cast<unsigned char>(*text) <= ' ') ++text;
  return text;
}
