/*
 * Brackets one command line between console_prepare and console_finish, which both ways of
 * answering it reach, and returns a status that starts as kExitUsage.
 */
#include "app/command_line_start.h"

#include <cstring>

#include "app/sender_wiring.h"
#include "app/startup_steps.h"
#include "core/command_line.h"
#include "platform/console.h"
#include "platform/entry.h"

int run_command_line(const char* line, bool native_words) {
  platform::console_prepare();
  int exit_status = kExitUsage;
  const auto write = [](const char* text) { platform::console_write(text, std::strlen(text)); };
  // The sending services are made only for a line the native words did not answer.
  if (!native_words || !answer_native_command(line, write, &exit_status)) {
    const SenderServices services = real_sender_services();
    parse_command_line(line, services, &exit_status);
  }
  platform::console_finish();
  return exit_status;
}

int command_line_main(const char* command_line) {
  return run_command_line(skip_command_line_blanks(command_line), true);
}
