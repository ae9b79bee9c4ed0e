#include <ctime>

#include "app/command_line_start.h"
#include "app/main_window.h"
#include "app/startup_steps.h"
#include "platform/entry.h"
#include "platform/window_host.h"

// The program starts here (the system's entry point calls it).
int program_main(const char* command_line, int show_command) {
  const int credits_first = draw_credits_order(std::time(nullptr));
  const char* line = skip_command_line_blanks(command_line);
  // Without a window system the command answers for itself.
  const bool windowed = platform::system_window_host() != nullptr;
  if (*line == '\0' && windowed) return run_windowed_mode(show_command, credits_first);
  return run_command_line(line, !windowed);
}
