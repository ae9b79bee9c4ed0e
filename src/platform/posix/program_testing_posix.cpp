/*
 * Starts a child program with its output and error streams sent to /dev/null, and later ends it
 * with SIGTERM and reaps it; the pid links the two calls.
 */
#include "platform/program_testing.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

int start_program(const char* const* argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t process = -1;
  const int failed =
      posix_spawn(&process, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? static_cast<int>(process) : -1;
}

void stop_program(int process) {
  // start_program gives -1 on failure, and kill would take 0 or -1 as a whole set of processes.
  if (process <= 0) return;
  ::kill(static_cast<pid_t>(process), SIGTERM);
  int status = 0;
  while (::waitpid(static_cast<pid_t>(process), &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace platform
