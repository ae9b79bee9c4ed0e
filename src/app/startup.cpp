#include <ctime>

#include "app/main_window.h"
#include "app/sender_wiring.h"
#include "app/startup_steps.h"
#include "core/command_line.h"
#include "platform/console.h"
#include "platform/entry.h"

// The program starts here (the system's entry point calls it).
int program_main(const char* command_line, int show_command) {
  const int credits_first = draw_credits_order(std::time(nullptr));
  const char* line = skip_command_line_blanks(command_line);
  if (*line != '\0') {
    platform::console_prepare();
    const SenderServices services = real_sender_services();
    int exit_status = kExitUsage;
    parse_command_line(line, services, &exit_status);
    platform::console_finish();
    return exit_status;
  }
  return run_windowed_mode(show_command, credits_first);
}
