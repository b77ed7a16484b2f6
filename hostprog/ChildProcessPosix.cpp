#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "hostprog/ChildChannel.h"
#include "hostprog/ChildProcess.h"
#include "hostprog/ChildReports.h"

namespace hostprog {
namespace {

using Clock = std::chrono::steady_clock;

// The signals that stop qelhost, and SIGCHLD, come to the wait for the child
// as one byte each on this pipe, together with the child's own pipes.
int signalPipe[2] = {-1, -1};
const int WatchedSignals[] = {SIGCHLD, SIGTERM, SIGINT, SIGHUP};

void OnSignal(int signal) {
  const int saved = errno;
  const char byte = static_cast<char>(signal);
  if (write(signalPipe[1], &byte, 1) < 0) {
    // A full pipe holds enough of them already.
  }
  errno = saved;
}

std::string SignalText(int signal) {
  const char* name = strsignal(signal);
  return "signal " + std::to_string(signal) +
         (name == nullptr ? "" : " (" + std::string(name) + ")");
}

void CloseAll(std::initializer_list<int*> descriptors) {
  for (int* descriptor : descriptors) {
    if (*descriptor >= 0) {
      close(*descriptor);
      *descriptor = -1;
    }
  }
}

// Passes what can be read now, up to `most` reads, to `take`, and says how
// much that was; closes the descriptor at the end of its stream. A read that
// fills less than the buffer has taken all there was.
template <typename Take>
std::size_t ReadAvailable(int& descriptor, int most, const Take& take) {
  char buffer[65536];
  std::size_t total = 0;
  for (int reads = 0; descriptor >= 0 && reads < most; ++reads) {
    const ssize_t count = read(descriptor, buffer, sizeof buffer);
    if (count > 0) {
      take(buffer, static_cast<std::size_t>(count));
      total += static_cast<std::size_t>(count);
      if (static_cast<std::size_t>(count) < sizeof buffer) {
        break;
      }
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      close(descriptor);
      descriptor = -1;
    }
  }
  return total;
}

std::string Failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

enum class Ending { ByItself, PastTimeLimit, QelhostStopped };

}  // namespace

bool RunInChild(const std::vector<std::string>& arguments, ChildMonitor& monitor, ChildRun& run,
                std::string& error) {
  int channelEnds[2] = {-1, -1};
  int outputEnds[2] = {-1, -1};
  int errorEnds[2] = {-1, -1};
  if (pipe2(channelEnds, O_CLOEXEC) != 0 || pipe2(outputEnds, O_CLOEXEC) != 0 ||
      pipe2(errorEnds, O_CLOEXEC) != 0 || pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = Failure("cannot make the pipes to the child process");
    CloseAll({&channelEnds[0], &channelEnds[1], &outputEnds[0], &outputEnds[1], &errorEnds[0],
              &errorEnds[1], &signalPipe[0], &signalPipe[1]});
    return false;
  }
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  struct sigaction previous[std::size(WatchedSignals)];
  for (std::size_t index = 0; index < std::size(WatchedSignals); ++index) {
    const int signal = WatchedSignals[index];
    sigaction(signal, nullptr, &previous[index]);
    // A stop ignored since qelhost started (nohup, a background job) stays ignored.
    if (signal == SIGCHLD || previous[index].sa_handler != SIG_IGN) {
      sigaction(signal, &action, nullptr);
    }
  }
  // What the plug-in forks is orphaned to qelhost when the child ends, and
  // reaped here once its process group is stopped.
  prctl(PR_SET_CHILD_SUBREAPER, 1);

  std::vector<std::string> command = {"qelhost"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : command) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  const std::string channelValue =
      channel::VariableValue(static_cast<std::uint64_t>(channelEnds[1]), monitor.Secret());
  const pid_t parent = getpid();

  const pid_t child = fork();
  if (child == 0) {
    for (std::size_t index = 0; index < std::size(WatchedSignals); ++index) {
      sigaction(WatchedSignals[index], &previous[index], nullptr);
    }
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // qelhost may have ended before the line above took effect.
    if (getppid() != parent) {
      _exit(127);
    }
    dup2(outputEnds[1], STDOUT_FILENO);
    dup2(errorEnds[1], STDERR_FILENO);
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing >= 0 && nothing != STDIN_FILENO) {
      dup2(nothing, STDIN_FILENO);
      close(nothing);
    }
    // Only the channel's write end goes on into the new program.
    fcntl(channelEnds[1], F_SETFD, 0);
    setenv(channel::Variable, channelValue.c_str(), 1);
    execv("/proc/self/exe", argv.data());
    const std::string message = channel::Frame(monitor.Secret(), 1, channel::Kind::Error,
                                               "qelhost: error: cannot start the child process: " +
                                                   std::string(std::strerror(errno)) + "\n");
    if (write(channelEnds[1], message.data(), message.size()) < 0) {
      // Nobody to tell.
    }
    _exit(127);
  }
  CloseAll({&channelEnds[1], &outputEnds[1], &errorEnds[1]});
  int& channelRead = channelEnds[0];
  int& outputRead = outputEnds[0];
  int& errorRead = errorEnds[0];
  auto restore = [&] {
    CloseAll({&channelRead, &outputRead, &errorRead, &signalPipe[0], &signalPipe[1]});
    for (std::size_t index = 0; index < std::size(WatchedSignals); ++index) {
      sigaction(WatchedSignals[index], &previous[index], nullptr);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
  };
  if (child < 0) {
    error = Failure("cannot start the child process");
    restore();
    return false;
  }
  // Here too, so that the group exists whichever of the two runs first.
  setpgid(child, child);
  for (int descriptor : {channelRead, outputRead, errorRead}) {
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    // Room for a long transcript between two looks; the system's default where refused.
    fcntl(descriptor, F_SETPIPE_SZ, 1 << 20);
  }

  const int mostReads = 16;
  auto fromOutput = [&](const char* data, std::size_t size) {
    monitor.FromPlugin(PluginStream::Output, data, size);
  };
  auto fromError = [&](const char* data, std::size_t size) {
    monitor.FromPlugin(PluginStream::Error, data, size);
  };
  auto fromChannel = [&](const char* data, std::size_t size) { monitor.FromChannel(data, size); };

  int stoppingSignal = 0;
  Ending ending = Ending::ByItself;
  for (;;) {
    pollfd watched[] = {{channelRead, POLLIN, 0},
                        {outputRead, POLLIN, 0},
                        {errorRead, POLLIN, 0},
                        {signalPipe[0], POLLIN, 0}};
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(monitor.TimeLeft());
    // Only the time spent waiting for the child counts: the poll and the
    // moment below, not qelhost's own writing of what it read, which a
    // paused reader of its output may hold up.
    const Clock::time_point beforePoll = Clock::now();
    poll(watched, std::size(watched), static_cast<int>(std::max<long long>(left.count(), 0)));
    Clock::duration waited = Clock::now() - beforePoll;
    // The channel first: what the child said before a signal came is shown before it.
    std::size_t read = 0;
    if (watched[0].revents != 0) {
      read += ReadAvailable(channelRead, mostReads, fromChannel);
    }
    if (watched[1].revents != 0) {
      read += ReadAvailable(outputRead, mostReads, fromOutput);
    }
    if (watched[2].revents != 0) {
      read += ReadAvailable(errorRead, mostReads, fromError);
    }
    bool childSignalled = false;
    char signals[64];
    for (ssize_t count = 0; (count = ::read(signalPipe[0], signals, sizeof signals)) > 0;) {
      for (ssize_t index = 0; index < count; ++index) {
        childSignalled = childSignalled || signals[index] == SIGCHLD;
        if (signals[index] != SIGCHLD) {
          stoppingSignal = signals[index];
        }
      }
    }
    if (stoppingSignal != 0) {
      ending = Ending::QelhostStopped;
      break;
    }
    // Whoever else holds the child's pipes, its end is known here at once.
    siginfo_t info = {};
    if (childSignalled &&
        waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == child) {
      break;
    }
    if (read > 0 && read < 65536) {
      // A moment for more to come, rather than a wake-up for each of the
      // child's small writes; a signal cuts it short.
      const timespec moment = {0, 1000000};
      const Clock::time_point beforeMoment = Clock::now();
      nanosleep(&moment, nullptr);
      waited += Clock::now() - beforeMoment;
    }
    if (monitor.Waited(waited)) {
      ending = Ending::PastTimeLimit;
      break;
    }
  }

  // The child's process group goes whole: what the plug-in forked with it.
  kill(-child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  for (;;) {
    if (waitpid(-child, nullptr, 0) < 0 && errno != EINTR) {
      break;
    }
  }
  // Everything the child wrote is in the pipes now.
  const int allReads = 1024;
  ReadAvailable(channelRead, allReads, fromChannel);
  ReadAvailable(outputRead, allReads, fromOutput);
  ReadAvailable(errorRead, allReads, fromError);
  restore();

  // A child that ended on its own just as it was stopped ended on its own.
  const bool killedHere = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (ending == Ending::QelhostStopped) {
    monitor.Stopped(SignalText(stoppingSignal));
    run.status = 128 + stoppingSignal;
    run.endBySignal = stoppingSignal;
  } else if (ending == Ending::PastTimeLimit && killedHere) {
    run.status = monitor.TimedOut();
  } else {
    ChildEnding childEnding;
    childEnding.exited = WIFEXITED(status);
    childEnding.exitStatus = childEnding.exited ? WEXITSTATUS(status) : 0;
    childEnding.text = childEnding.exited ? "exit status " + std::to_string(WEXITSTATUS(status))
                                          : SignalText(WTERMSIG(status));
    run.status = monitor.Ended(childEnding);
  }
  return true;
}

void EndBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

namespace child {
namespace {
int channelDescriptor = -1;

bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(descriptor, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}
}  // namespace

bool OpenChannel(std::string& secret) {
  char* const value = std::getenv(channel::Variable);
  if (value == nullptr) {
    return false;
  }
  std::uint64_t descriptor = 0;
  const bool named = channel::ReadVariableValue(value, descriptor, secret);
  // Gone before the plug-in is loaded: from the environment, and from the
  // memory that the system shows as the process's environment.
  std::fill(value, value + std::strlen(value), '0');
  unsetenv(channel::Variable);
  if (!named || descriptor > 65535 || fcntl(static_cast<int>(descriptor), F_GETFD) < 0) {
    return false;
  }
  channelDescriptor = static_cast<int>(descriptor);
  // Not for the programs a plug-in may start.
  fcntl(channelDescriptor, F_SETFD, FD_CLOEXEC);
  return true;
}

bool Write(std::string_view frames) { return WriteAll(channelDescriptor, frames); }

void MarkStandardStreams(std::string_view mark) {
  WriteAll(STDOUT_FILENO, mark);
  WriteAll(STDERR_FILENO, mark);
}

}  // namespace child
}  // namespace hostprog
