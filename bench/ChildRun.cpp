/*
 * Spawns a program looked up through PATH with its standard output redirected, waits for it and
 * folds the way it ended into one number.
 */
#include "ChildRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace bench {

int RunToEnd(const std::vector<std::string>& arguments, const std::string& outputPath,
             std::string& error) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  // The argument array must end in a null pointer; the others point into `arguments`, which must
  // name at least the program.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t child = 0;
  const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (started != 0) {
    error = arguments.front() + ": cannot be run: " + std::strerror(started);
    return -1;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    // An interrupted wait says nothing about the child, so it is repeated.
    if (errno != EINTR) {
      error = arguments.front() + ": lost: " + std::strerror(errno);
      return -1;
    }
  }
  // Signal 9 gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace bench
