#include <cstring>
#include <ctime>

#include "app/main_window.h"
#include "app/sender_wiring.h"
#include "app/startup_steps.h"
#include "core/command_line.h"
#include "platform/console.h"
#include "platform/entry.h"
#include "platform/window_host.h"

// The program starts here (the system's entry point calls it).
int program_main(const char* command_line, int show_command) {
  const int credits_first = draw_credits_order(std::time(nullptr));
  const char* line = skip_command_line_blanks(command_line);
  // Natively there is no window system: the command answers for itself.
  const bool windowed = platform::system_window_host() != nullptr;
  if (*line == '\0' && windowed) return run_windowed_mode(show_command, credits_first);
  platform::console_prepare();
  int exit_status = kExitUsage;
  const auto write = [](const char* text) { platform::console_write(text, std::strlen(text)); };
  if (windowed || !answer_native_command(line, write, &exit_status)) {
    const SenderServices services = real_sender_services();
    parse_command_line(line, services, &exit_status);
  }
  platform::console_finish();
  return exit_status;
}
