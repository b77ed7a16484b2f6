#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "hostprog/ChildProcess.h"

namespace hostprog {
namespace {

// The child's end of the phase pipe, as a descriptor number.
const char* const ChannelVariable = "QELHOST_PHASE_CHANNEL";
const char* const FinishedLine = "finished";

void WriteAll(int descriptor, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t count = write(descriptor, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      return;
    }
    written += static_cast<std::size_t>(count);
  }
}

int Channel() {
  static const int descriptor = [] {
    const char* value = std::getenv(ChannelVariable);
    return value == nullptr ? -1 : std::atoi(value);
  }();
  return descriptor;
}

// The last complete line the child wrote.
std::string ReadLastLine(int descriptor) {
  std::string pending;
  std::string last;
  char buffer[4096];
  for (;;) {
    const ssize_t count = read(descriptor, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      return last;
    }
    pending.append(buffer, static_cast<std::size_t>(count));
    for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      last = pending.substr(0, end);
      pending.erase(0, end + 1);
    }
  }
}

}  // namespace

bool RunInChild(const std::vector<std::string>& arguments, ChildOutcome& outcome,
                std::string& error) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe to the child process: ") + std::strerror(errno);
    return false;
  }
  std::vector<std::string> command = {"qelhost", "--in-process"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : command) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  const std::string channel = std::to_string(ends[1]);

  const pid_t child = fork();
  if (child < 0) {
    error = std::string("cannot start the child process: ") + std::strerror(errno);
    close(ends[0]);
    close(ends[1]);
    return false;
  }
  if (child == 0) {
    // Only the write end goes on into the new program.
    fcntl(ends[1], F_SETFD, 0);
    setenv(ChannelVariable, channel.c_str(), 1);
    execv("/proc/self/exe", argv.data());
    const std::string message = std::string("qelhost: error: cannot start the child process: ") +
                                std::strerror(errno) + "\n";
    WriteAll(STDERR_FILENO, message);
    _exit(127);
  }
  close(ends[1]);
  const std::string last = ReadLastLine(ends[0]);
  close(ends[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      error = std::string("cannot wait for the child process: ") + std::strerror(errno);
      return false;
    }
  }
  outcome.finished = last == FinishedLine && WIFEXITED(status);
  outcome.phase = last.empty() ? StartingPhase : last;
  if (WIFEXITED(status)) {
    outcome.exitStatus = WEXITSTATUS(status);
    outcome.ending = "exit status " + std::to_string(outcome.exitStatus) + " before it finished";
  } else if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    outcome.exitStatus = 128 + signal;
    const char* name = strsignal(signal);
    outcome.ending = "signal " + std::to_string(signal) +
                     (name == nullptr ? "" : " (" + std::string(name) + ")");
  }
  return true;
}

void ReportPhase(const std::string& phase) {
  if (Channel() >= 0) {
    WriteAll(Channel(), phase + "\n");
  }
}

void ReportFinished() { ReportPhase(FinishedLine); }

}  // namespace hostprog
