#include "app/startup.h"

#include "app/main_window.h"
#include "app/sender_wiring.h"
#include "core/command_line.h"
#include "platform/console.h"

namespace {

// Spaces, tabs and every other code up to the space character.
const char* skip_blanks(const char* text) {
  while (*text != '\0' && static_cast<unsigned char>(*text) <= ' ') ++text;
  return text;
}

}  // namespace

int vorlix_main(const char* command_line, int show_command) {
  const char* line = skip_blanks(command_line != nullptr ? command_line : "");
  set_sender_services(real_sender_services());
  if (*line != '\0') {
    platform::console_prepare();
    int exit_status = kExitUsage;
    parse_command_line(line, &exit_status);
    return exit_status;
  }
  return run_windowed_mode(show_command);
}
