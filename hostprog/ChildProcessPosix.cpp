#include <fcntl.h>
#include <grp.h>
#include <linux/close_range.h>
#include <linux/securebits.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "hostprog/AddressSanitizer.h"
#include "hostprog/ChildChannel.h"
#include "hostprog/ChildProcess.h"
#include "hostprog/ChildReports.h"
#include "hostprog/ProcessTree.h"

namespace hostprog {
namespace {

using namespace processes;

using Clock = std::chrono::steady_clock;

// The signals qelhost watches come to the wait for the child as one record
// each on this pipe, together with the child's own pipes: SIGCHLD, the stops
// (SIGTERM, SIGINT, SIGHUP), the others whose default ends qelhost, which
// only a plug-in would send it in a run, and SIGCONT, after a stop.
int signalPipe[2] = {-1, -1};
const int WatchedSignals[] = {SIGCHLD, SIGTERM, SIGINT,  SIGHUP, SIGQUIT,
                              SIGUSR1, SIGUSR2, SIGALRM, SIGCONT};

struct SignalRecord {
  int signal;
  pid_t sender;
};

void OnSignal(int signal, siginfo_t* info, void*) {
  const int saved = errno;
  const bool sent = info != nullptr && (info->si_code == SI_USER || info->si_code == SI_QUEUE ||
                                        info->si_code == SI_TKILL);
  const SignalRecord record = {signal, sent ? info->si_pid : 0};
  if (write(signalPipe[1], &record, sizeof record) < 0) {
    // A full pipe holds enough of them already.
  }
  errno = saved;
}

std::string SignalText(int signal) {
  const char* name = strsignal(signal);
  return "signal " + std::to_string(signal) +
         (name == nullptr ? "" : " (" + std::string(name) + ")");
}

// Every descriptor from 3 up but `kept` closed.
void CloseAllBut(int kept) {
  if (kept > 3) {
    syscall(SYS_close_range, 3u, static_cast<unsigned>(kept - 1), 0u);
  }
  syscall(SYS_close_range, static_cast<unsigned>(std::max(kept + 1, 3)), ~0u, 0u);
}

// Only standard input, output and error and `channel` go on into the new
// program, whatever qelhost's caller left open (a jobserver's pipe, a log).
void InheritOnly(int channel) {
  if (syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC) != 0) {
    // Before Linux 5.11: each one.
    rlimit open = {};
    getrlimit(RLIMIT_NOFILE, &open);
    const rlim_t most = std::min<rlim_t>(open.rlim_cur, 1 << 20);
    for (rlim_t descriptor = 3; descriptor < most; ++descriptor) {
      fcntl(static_cast<int>(descriptor), F_SETFD, FD_CLOEXEC);
    }
  }
  fcntl(channel, F_SETFD, 0);
}

// Run as root, qelhost gives its child none of root's rights: the user
// nobody where the programs and files it needs are open to every user, or
// else root without any capability, so that no process of the run can open
// qelhost's descriptors or memory, nor the files only root may write.
bool OpenToAnyone(const std::string& given, mode_t fileRights) {
  char* const whole = realpath(given.c_str(), nullptr);
  if (whole == nullptr) {
    return false;
  }
  const std::string path = whole;
  std::free(whole);
  struct stat about = {};
  if (stat(path.c_str(), &about) != 0 || (about.st_mode & fileRights) != fileRights) {
    return false;
  }
  std::string folder = path;
  for (std::size_t slash = folder.find_last_of('/'); slash != std::string::npos;
       slash = folder.find_last_of('/')) {
    folder.resize(slash);
    if (stat(folder.empty() ? "/" : folder.c_str(), &about) != 0 ||
        (about.st_mode & S_IXOTH) == 0) {
      return false;
    }
  }
  return true;
}

const uid_t Nobody = 65534;

void DropRootsRights(bool asNobody) {
  if (geteuid() != 0) {
    return;
  }
  prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  if (asNobody && setgroups(0, nullptr) == 0 && setgid(Nobody) == 0 && setuid(Nobody) == 0) {
    return;
  }
  // Root's capabilities gone for this process and every program it runs.
  for (int capability = 0; prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) == 0; ++capability) {
  }
  prctl(PR_SET_SECUREBITS,
        SECBIT_NOROOT | SECBIT_NOROOT_LOCKED | SECBIT_NO_SETUID_FIXUP |
            SECBIT_NO_SETUID_FIXUP_LOCKED | SECBIT_KEEP_CAPS_LOCKED,
        0, 0, 0);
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

std::string ProgramPath() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  return length > 0 && static_cast<std::size_t>(length) < sizeof path
             ? std::string(path, static_cast<std::size_t>(length))
             : std::string();
}

std::string Failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

enum class Ending { ByItself, PastTimeLimit, QelhostStopped };

// In a PID namespace of its own, the run's first process stands in for
// qelhost there: it starts the child, reaps what is orphaned to it, and
// tells qelhost on a pipe what becomes of the child, which is not qelhost's
// own child any more, and which signals the plug-in sent it.
struct InitRecord {
  enum Kind : int { Stopped, Continued, Ended, LeftRunning, Signalled };
  int kind;
  int value;
};
int initWrite = -1;
// What a plug-in may send the process it takes for qelhost.
const int RelayedSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};

void Tell(InitRecord::Kind kind, int value) {
  const InitRecord record = {kind, value};
  if (write(initWrite, &record, sizeof record) < 0) {
    // qelhost is gone: the kernel ends the namespace with this process.
  }
}

void OnRelayedSignal(int signal) {
  const int saved = errno;
  Tell(InitRecord::Signalled, signal);
  errno = saved;
}

// The first process of the namespace: starts the child by `start`, and ends
// once the child has, after telling qelhost how, and how many processes it
// left: the kernel then ends every other process of the namespace.
template <typename Start>
[[noreturn]] void RunAsFirstProcess(const Start& start) {
  // A /proc of the run's own namespace, in a mount namespace of its own: it
  // names the run's processes by the ids they are signalled by there, and
  // nothing outside the run. Without it the child finds the run's processes
  // by what it started alone.
  unsetenv(channel::NamespaceVariable);
  if (unshare(CLONE_NEWNS) == 0 &&
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
      mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) == 0) {
    setenv(channel::NamespaceVariable, "1", 1);
  }
  struct sigaction relay = {};
  relay.sa_handler = OnRelayedSignal;
  sigemptyset(&relay.sa_mask);
  for (int signal : RelayedSignals) {
    sigaction(signal, &relay, nullptr);
  }
  const pid_t child = fork();
  if (child == 0) {
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int signal : RelayedSignals) {
      sigaction(signal, &standard, nullptr);
    }
    close(initWrite);
    start();
  }
  if (child < 0) {
    _exit(127);
  }
  // What it holds besides its pipe to qelhost (the child's ends, whatever
  // qelhost's caller left open) is nothing a process of the run may reach.
  CloseAllBut(initWrite);
  prctl(PR_SET_DUMPABLE, 0);
  for (;;) {
    int status = 0;
    const pid_t got = waitpid(-1, &status, WUNTRACED | WCONTINUED);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      _exit(127);
    }
    if (got != child) {
      continue;
    }
    if (WIFSTOPPED(status)) {
      Tell(InitRecord::Stopped, WSTOPSIG(status));
    } else if (WIFCONTINUED(status)) {
      Tell(InitRecord::Continued, 0);
    } else {
      Tell(InitRecord::LeftRunning, static_cast<int>(LivingDescendants()));
      Tell(InitRecord::Ended, status);
      _exit(0);
    }
  }
}

// What the wait for the run's end found.
struct Cleanup {
  // The processes of the run alive once the child had ended, which qelhost ended.
  std::size_t leftRunning = 0;
  // Processes that did not end within the time allowed.
  std::vector<pid_t> notEnded;
  std::string problem;
};

// Kills and reaps every child of qelhost, and what they leave to it in turn,
// until none is left or `deadline` is past: the child's group had all the
// child started, but a process that left it (setsid, setpgid) is found
// only as qelhost's child, once its parents are gone. True when all went.
bool EndEveryChild(Clock::time_point deadline, Cleanup& cleanup, bool countLiving) {
  // A killed process may still look alive for a moment: each is counted once.
  std::vector<pid_t> killed;
  for (;;) {
    while (waitpid(-1, nullptr, WNOHANG | __WALL) > 0) {
    }
    bool complete = true;
    const std::vector<ProcessHandle> living = LivingChildren(complete);
    for (const ProcessHandle& process : living) {
      if (std::find(killed.begin(), killed.end(), process.Id()) == killed.end()) {
        killed.push_back(process.Id());
        cleanup.leftRunning += countLiving ? 1 : 0;
      }
      if (!process.Kill()) {
        cleanup.problem = Failure("cannot end a process the plug-in left");
      }
    }
    // Where /proc cannot be read, the wait itself says whether any is left.
    if (living.empty() && !HasAnyChild()) {
      return true;
    }
    if (Clock::now() >= deadline) {
      for (const ProcessHandle& process : living) {
        cleanup.notEnded.push_back(process.Id());
      }
      return false;
    }
    // A killed process goes at the system's pace: a moment, then a look again.
    const timespec moment = {0, 2000000};
    nanosleep(&moment, nullptr);
  }
}

}  // namespace

bool RunInChild(const std::vector<std::string>& arguments, std::uint64_t memoryLimitMiB,
                bool coreFiles, const std::vector<std::string>& readable, ChildMonitor& monitor,
                ChildRun& run, std::string& error) {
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
  action.sa_sigaction = OnSignal;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  struct sigaction previous[std::size(WatchedSignals)];
  for (std::size_t index = 0; index < std::size(WatchedSignals); ++index) {
    const int signal = WatchedSignals[index];
    sigaction(signal, nullptr, &previous[index]);
    // A stop ignored since qelhost started (nohup, a background job) stays ignored.
    if (signal == SIGCHLD || signal == SIGCONT || previous[index].sa_handler != SIG_IGN) {
      sigaction(signal, &action, nullptr);
    }
  }
  // Nothing of qelhost's for a process of the run to open (its descriptors,
  // its memory) while the run lasts, even a process of the same user.
  const int dumpable = prctl(PR_GET_DUMPABLE);
  prctl(PR_SET_DUMPABLE, 0);
  // What the plug-in forks is orphaned to qelhost when its parent ends, so
  // that it is found and ended here, whatever group or session it went to.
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
  const rlimit memory = {static_cast<rlim_t>(memoryLimitMiB) << 20,
                         static_cast<rlim_t>(memoryLimitMiB) << 20};
  const bool asNobody =
      geteuid() == 0 &&
      std::all_of(readable.begin(), readable.end(),
                  [](const std::string& path) { return OpenToAnyone(path, S_IROTH); }) &&
      OpenToAnyone(ProgramPath(), S_IROTH | S_IXOTH);

  int initEnds[2] = {-1, -1};
  const char* namespaceSetting = std::getenv("QELHOST_PID_NAMESPACE");
  const bool namespaceAllowed =
      !AddressSanitizer &&
      (namespaceSetting == nullptr || std::strcmp(namespaceSetting, "no") != 0) &&
      pipe2(initEnds, O_CLOEXEC) == 0;
  // The child's own program, in the process that runs it.
  auto start = [&](bool parentIsQelhost) {
    setpgid(0, 0);
    // qelhost may have ended before the death signal was set. In a namespace
    // the first process has it, and the kernel ends this one with it.
    if (parentIsQelhost && getppid() != parent) {
      _exit(127);
    }
    if (memoryLimitMiB > 0) {
      setrlimit(RLIMIT_AS, &memory);
    }
    // No core file of the plug-in's process, with the run's memory in it,
    // in qelhost's working folder, however the plug-in raises its limit.
    const rlimit noCore = {0, 0};
    if (!coreFiles) {
      setrlimit(RLIMIT_CORE, &noCore);
    }
    dup2(outputEnds[1], STDOUT_FILENO);
    dup2(errorEnds[1], STDERR_FILENO);
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing >= 0 && nothing != STDIN_FILENO) {
      dup2(nothing, STDIN_FILENO);
      close(nothing);
    }
    InheritOnly(channelEnds[1]);
    setenv(channel::Variable, channelValue.c_str(), 1);
    if (parentIsQelhost) {
      unsetenv(channel::NamespaceVariable);
    }
    DropRootsRights(asNobody);
    execv("/proc/self/exe", argv.data());
    const std::string message = channel::Frame(monitor.Secret(), 1, channel::Kind::Error,
                                               "qelhost: error: cannot start the child process: " +
                                                   std::string(std::strerror(errno)) + "\n");
    if (write(channelEnds[1], message.data(), message.size()) < 0) {
      // Nobody to tell.
    }
    _exit(127);
  };
  auto asQelhostLeftIt = [&] {
    for (std::size_t index = 0; index < std::size(WatchedSignals); ++index) {
      sigaction(WatchedSignals[index], &previous[index], nullptr);
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (int* descriptor : {&channelEnds[0], &outputEnds[0], &errorEnds[0], &signalPipe[0],
                            &signalPipe[1], &initEnds[0]}) {
      if (*descriptor >= 0) {
        close(*descriptor);
      }
    }
  };
  // A PID namespace of the run's own, where the system allows one (a user
  // namespace with it where qelhost is not root): when its first process
  // dies, however qelhost died, the kernel ends every process in it.
  pid_t child = -1;
  bool inNamespace = false;
  if (namespaceAllowed) {
    const long flags = CLONE_NEWPID | SIGCHLD | (geteuid() != 0 ? CLONE_NEWUSER : 0);
    child = static_cast<pid_t>(syscall(SYS_clone, flags, nullptr, nullptr, nullptr, nullptr));
    if (child == 0) {
      asQelhostLeftIt();
      // Out of qelhost's group, so that a Ctrl-C at the terminal is not taken for the plug-in's.
      setpgid(0, 0);
      initWrite = initEnds[1];
      // qelhost may have ended before the death signal was set: nobody reads then.
      pollfd reader = {initWrite, 0, 0};
      if (poll(&reader, 1, 0) > 0 && (reader.revents & POLLERR) != 0) {
        _exit(127);
      }
      RunAsFirstProcess([&] { start(false); });
    }
    inNamespace = child > 0;
    if (!inNamespace) {
      CloseAll({&initEnds[0], &initEnds[1]});
    }
  }
  if (!inNamespace) {
    child = fork();
    if (child == 0) {
      asQelhostLeftIt();
      start(true);
    }
  }
  CloseAll({&channelEnds[1], &outputEnds[1], &errorEnds[1], &initEnds[1]});
  int& initRead = initEnds[0];
  if (initRead >= 0) {
    fcntl(initRead, F_SETFL, fcntl(initRead, F_GETFL) | O_NONBLOCK);
  }
  int& channelRead = channelEnds[0];
  int& outputRead = outputEnds[0];
  int& errorRead = errorEnds[0];
  auto restore = [&] {
    CloseAll({&channelRead, &outputRead, &errorRead, &signalPipe[0], &signalPipe[1], &initRead});
    for (std::size_t index = 0; index < std::size(WatchedSignals); ++index) {
      sigaction(WatchedSignals[index], &previous[index], nullptr);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    prctl(PR_SET_DUMPABLE, dumpable);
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
  int stops = 0;
  bool childSignalled = true;
  // Signals since the last look: SIGCHLD for a look at the child, a stop to end by.
  auto takeSignals = [&] {
    SignalRecord records[16];
    for (ssize_t count = 0; (count = ::read(signalPipe[0], records, sizeof records)) > 0;) {
      for (std::size_t index = 0; index < static_cast<std::size_t>(count) / sizeof records[0];
           ++index) {
        const SignalRecord& record = records[index];
        if (record.signal == SIGCHLD) {
          childSignalled = true;
        } else if (record.sender != 0 && OfTheRun(record.sender, child)) {
          // What the child wrote before the plug-in sent it is on the channel
          // by now: its phase is the signal's.
          ReadAvailable(channelRead, mostReads, fromChannel);
          monitor.SignalFromPlugin(SignalText(record.signal));
        } else if (record.signal == SIGCONT) {
          monitor.Continued();
        } else {
          ++stops;
          stoppingSignal = stoppingSignal == 0 ? record.signal : stoppingSignal;
        }
      }
    }
  };

  // In a namespace: what its first process tells of the child.
  bool initTold = false;
  int toldStatus = 0;
  int toldLeftRunning = 0;
  auto takeInitRecords = [&] {
    InitRecord records[16];
    for (ssize_t count = 0;
         initRead >= 0 && (count = ::read(initRead, records, sizeof records)) > 0;) {
      for (std::size_t index = 0; index < static_cast<std::size_t>(count) / sizeof records[0];
           ++index) {
        const InitRecord& record = records[index];
        switch (record.kind) {
          case InitRecord::Stopped:
            monitor.ChildStopped(SignalText(record.value));
            break;
          case InitRecord::Continued:
            monitor.ChildStopped("");
            break;
          case InitRecord::Signalled:
            ReadAvailable(channelRead, mostReads, fromChannel);
            monitor.SignalFromPlugin(SignalText(record.value));
            break;
          case InitRecord::LeftRunning:
            toldLeftRunning = record.value;
            break;
          case InitRecord::Ended:
            initTold = true;
            toldStatus = record.value;
            break;
        }
      }
    }
  };

  Ending ending = Ending::ByItself;
  for (;;) {
    pollfd watched[] = {{channelRead, POLLIN, 0},
                        {outputRead, POLLIN, 0},
                        {errorRead, POLLIN, 0},
                        {signalPipe[0], POLLIN, 0},
                        {initRead, POLLIN, 0}};
    // By the clock, however much the child writes meanwhile.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(monitor.Deadline() - Clock::now());
    if (poll(watched, std::size(watched),
             static_cast<int>(std::clamp<long long>(left.count(), 0, 1000))) < 0 &&
        errno != EINTR) {
      error = Failure("cannot wait for the child process");
    }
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
    takeSignals();
    takeInitRecords();
    if (stoppingSignal != 0) {
      ending = Ending::QelhostStopped;
      break;
    }
    if (initTold) {
      break;
    }
    // Whoever else holds the child's pipes, its end is known here at once.
    if (childSignalled) {
      childSignalled = false;
      siginfo_t info = {};
      if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          info.si_pid == child) {
        break;
      }
      // A stop, or going on again, is said if the limit passes meanwhile.
      info = {};
      if (waitid(P_PID, static_cast<id_t>(child), &info, WSTOPPED | WCONTINUED | WNOHANG) == 0 &&
          info.si_pid == child) {
        monitor.ChildStopped(info.si_code == CLD_STOPPED ? SignalText(info.si_status) : "");
      }
    }
    if (monitor.PastTimeLimit()) {
      ending = Ending::PastTimeLimit;
      break;
    }
    if (read > 0 && read < 65536) {
      // A moment for more to come, rather than a wake-up for each of the
      // child's small writes; a signal cuts it short.
      const timespec moment = {0, 1000000};
      nanosleep(&moment, nullptr);
    }
  }

  // The child first, by its process id, whatever group it went to, and its
  // group; a child that ended on its own is reaped first, so that what it
  // left running is counted. Then every process that outlived it. qelhost
  // waits no longer than the time limit for the system to end them, and a
  // stop ends the wait.
  Cleanup cleanup;
  bool endedByItself = ending == Ending::ByItself;
  // In a namespace the child is its first process's: that one goes at once,
  // and the kernel ends the namespace with it.
  if (!endedByItself || inNamespace) {
    if (kill(child, SIGKILL) != 0 && errno != ESRCH) {
      cleanup.problem = Failure("cannot end the plug-in's process");
    }
    kill(-child, SIGKILL);
  }
  const Clock::time_point endBy = Clock::now() + monitor.TimeLimit();
  const int stopsBefore = stops;
  int status = 0;
  bool reaped = false;
  for (;;) {
    const pid_t got = waitpid(child, &status, WNOHANG);
    if (got == child || (got < 0 && errno != EINTR)) {
      reaped = got == child;
      break;
    }
    takeSignals();
    if (stoppingSignal != 0) {
      ending = Ending::QelhostStopped;
      endedByItself = false;
    }
    if (Clock::now() >= endBy || stops > stopsBefore) {
      break;
    }
    pollfd watched = {signalPipe[0], POLLIN, 0};
    poll(&watched, 1, 10);
  }
  takeInitRecords();
  if (inNamespace && initTold) {
    // The child's own ending, and what it left, which its namespace took with it.
    status = toldStatus;
    cleanup.leftRunning = static_cast<std::size_t>(toldLeftRunning);
  }
  EndEveryChild(stops > stopsBefore ? Clock::now() : std::max(endBy, Clock::now()), cleanup,
                endedByItself && !inNamespace);
  // Everything the child wrote is in the pipes now.
  const int allReads = 1024;
  ReadAvailable(channelRead, allReads, fromChannel);
  ReadAvailable(outputRead, allReads, fromOutput);
  ReadAvailable(errorRead, allReads, fromError);
  restore();
  if (!cleanup.problem.empty()) {
    monitor.QelhostProblem(cleanup.problem);
  }
  std::string notEnded = reaped ? "" : std::to_string(child);
  for (pid_t process : cleanup.notEnded) {
    if (process != child) {
      notEnded += (notEnded.empty() ? "" : " ") + std::to_string(process);
    }
  }
  if (!notEnded.empty()) {
    monitor.QelhostProblem("processes of the run did not end within " +
                           std::to_string(monitor.TimeLimit().count()) +
                           " s of being killed: " + notEnded);
  }
  if (endedByItself) {
    monitor.LeftRunning(cleanup.leftRunning);
  }

  // A child that ended on its own just as it was stopped ended on its own.
  const bool killedHere = reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (ending == Ending::QelhostStopped) {
    monitor.Stopped(SignalText(stoppingSignal));
    run.status = 128 + stoppingSignal;
    run.endBySignal = stoppingSignal;
  } else if (!reaped || (ending == Ending::PastTimeLimit && killedHere)) {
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
using namespace processes;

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

// Descriptors taken before the plug-in is loaded, given back for the look
// at what it left running, which must not fail for want of one the plug-in
// used up, and taken again after.
int reserved[2] = {-1, -1};
// In the run's own PID namespace, with a /proc of its own: every process
// there but its first and this one is the run's.
bool inRunNamespace = false;

void Reserve() {
  for (int& descriptor : reserved) {
    if (descriptor < 0) {
      descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
  }
}

void GiveBackReserved() {
  for (int& descriptor : reserved) {
    if (descriptor >= 0) {
      close(descriptor);
      descriptor = -1;
    }
  }
}

// Waits a moment at most for a killed process to go, and reaps it where it
// is this process's child.
void AwaitEnd(const ProcessHandle& process) {
  siginfo_t info = {};
  if (waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(process.Descriptor()), &info,
             WEXITED | WNOHANG | WNOWAIT | __WALL) == 0) {
    while (waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(process.Descriptor()), &info,
                  WEXITED | __WALL) < 0 &&
           errno == EINTR) {
    }
    return;
  }
  pollfd ended = {process.Descriptor(), POLLIN, 0};
  while (poll(&ended, 1, 1000) < 0 && errno == EINTR) {
  }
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
  inRunNamespace =
      std::getenv(channel::NamespaceVariable) != nullptr && getpid() != 1 && ProcIsThisNamespaces();
  unsetenv(channel::NamespaceVariable);
  if (!named || descriptor > 65535 || fcntl(static_cast<int>(descriptor), F_GETFD) < 0) {
    return false;
  }
  channelDescriptor = static_cast<int>(descriptor);
  // Not for the programs a plug-in may start.
  fcntl(channelDescriptor, F_SETFD, FD_CLOEXEC);
  // What the plug-in starts stays below the child, whatever group or
  // session it goes to, so that the child finds it when a phase ends.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  // Nothing of the process for another to read, nor a core file of it.
  // LeakSanitizer reads its own process through a helper that a process
  // closed so would refuse.
  // Where qelhost allows core files (--core-files), its hard limit stays.
  rlimit core = {};
  getrlimit(RLIMIT_CORE, &core);
  if (!AddressSanitizer && core.rlim_max == 0) {
    prctl(PR_SET_DUMPABLE, 0);
  }
  Reserve();
  return true;
}

LeftOver EndLeftRunning() {
  LeftOver result;
  int subreaper = 0;
  if (prctl(PR_GET_CHILD_SUBREAPER, &subreaper) == 0 && subreaper == 0) {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    result.unchecked =
        "it cleared the mark that keeps what it starts below qelhost's child "
        "(PR_SET_CHILD_SUBREAPER)";
  }
  // No child at all, the case of every plug-in that behaves, outside a
  // namespace of the run's own: one system call.
  if (!inRunNamespace && result.unchecked.empty() && !HasAnyChild()) {
    return result;
  }
  GiveBackReserved();
  // The living are ended, and what they leave comes to the child (or to the
  // namespace's first process) in turn. The plug-in's own zombies stay its
  // own to reap.
  std::vector<pid_t> ended;
  for (int round = 0; round < 1000; ++round) {
    bool complete = true;
    std::vector<ProcessHandle> living =
        inRunNamespace ? LivingOthersOfTheNamespace(complete) : LivingChildren(complete);
    if (!complete && result.unchecked.empty()) {
      result.unchecked = "qelhost's child could not read the run's processes in /proc: " +
                         std::string(std::strerror(errno));
    }
    if (living.empty()) {
      break;
    }
    for (const ProcessHandle& process : living) {
      process.Kill();
      if (std::find(ended.begin(), ended.end(), process.Id()) == ended.end()) {
        ended.push_back(process.Id());
      }
    }
    for (const ProcessHandle& process : living) {
      AwaitEnd(process);
    }
  }
  Reserve();
  result.ended = ended.size();
  return result;
}

bool Write(std::string_view frames) { return WriteAll(channelDescriptor, frames); }

void MarkStandardStreams(std::string_view mark) {
  WriteAll(STDOUT_FILENO, mark);
  WriteAll(STDERR_FILENO, mark);
}

}  // namespace child
}  // namespace hostprog
