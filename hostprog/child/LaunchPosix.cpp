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
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hostprog/AddressSanitizer.h"
#include "hostprog/child/Channel.h"
#include "hostprog/child/PosixParts.h"
#include "hostprog/child/ProcessTree.h"

namespace hostprog::posix {
namespace {

using namespace processes;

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
// Whether every folder on the way to `path`, as written, lets any user pass.
bool FoldersOpenToAnyone(const std::string& path) {
  struct stat about = {};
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

// Whether any user can reach `given` with `fileRights`: by the path as the
// child takes it (from the working folder, through any ".."), and by where
// its links lead.
bool OpenToAnyone(const std::string& given, mode_t fileRights) {
  char* const whole = given.empty() ? nullptr : realpath(given.c_str(), nullptr);
  if (whole == nullptr) {
    return false;
  }
  const std::string path = whole;
  std::free(whole);
  struct stat about = {};
  if (stat(path.c_str(), &about) != 0 || (about.st_mode & fileRights) != fileRights) {
    return false;
  }
  std::string written = given;
  if (written.front() != '/') {
    char* const here = getcwd(nullptr, 0);
    if (here == nullptr) {
      return false;
    }
    written = std::string(here) + "/" + given;
    std::free(here);
  }
  return FoldersOpenToAnyone(path) && FoldersOpenToAnyone(written);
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

std::string ProgramPath() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  return length > 0 && static_cast<std::size_t>(length) < sizeof path
             ? std::string(path, static_cast<std::size_t>(length))
             : std::string();
}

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

}  // namespace

bool Launch(const LaunchRequest& request, QelhostSignals& signals, LaunchedChild& launched,
            std::string& error) {
  int channelEnds[2] = {-1, -1};
  int outputEnds[2] = {-1, -1};
  int errorEnds[2] = {-1, -1};
  if (pipe2(channelEnds, O_CLOEXEC) != 0 || pipe2(outputEnds, O_CLOEXEC) != 0 ||
      pipe2(errorEnds, O_CLOEXEC) != 0) {
    error = Failure("cannot make the pipes to the child process");
    CloseAll({&channelEnds[0], &channelEnds[1], &outputEnds[0], &outputEnds[1], &errorEnds[0],
              &errorEnds[1]});
    return false;
  }
  // Nothing of qelhost's for a process of the run to open (its descriptors,
  // its memory) while the run lasts, even a process of the same user.
  launched.dumpable = prctl(PR_GET_DUMPABLE);
  prctl(PR_SET_DUMPABLE, 0);
  // What the plug-in forks is orphaned to qelhost when its parent ends, so
  // that it is found and ended here, whatever group or session it went to.
  prctl(PR_SET_CHILD_SUBREAPER, 1);

  std::vector<std::string> command = {"qelhost"};
  command.insert(command.end(), request.arguments.begin(), request.arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : command) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  const std::string channelValue =
      channel::VariableValue(static_cast<std::uint64_t>(channelEnds[1]), request.secret);
  const pid_t parent = getpid();
  const rlimit memory = {static_cast<rlim_t>(request.memoryLimitMiB) << 20,
                         static_cast<rlim_t>(request.memoryLimitMiB) << 20};
  const bool asNobody =
      geteuid() == 0 &&
      std::all_of(request.readable.begin(), request.readable.end(),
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
    if (request.memoryLimitMiB > 0) {
      setrlimit(RLIMIT_AS, &memory);
    }
    // No core file of the plug-in's process, with the run's memory in it,
    // in qelhost's working folder, however the plug-in raises its limit.
    const rlimit noCore = {0, 0};
    if (!request.coreFiles) {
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
    // A change of user clears the death signal: set again, and qelhost
    // checked again, as above.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (parentIsQelhost && getppid() != parent) {
      _exit(127);
    }
    execv("/proc/self/exe", argv.data());
    const std::string message = channel::Frame(request.secret, 1, channel::Kind::Error,
                                               "qelhost: error: cannot start the child process: " +
                                                   std::string(std::strerror(errno)) + "\n");
    if (write(channelEnds[1], message.data(), message.size()) < 0) {
      // Nobody to tell.
    }
    _exit(127);
  };
  auto asQelhostLeftIt = [&] {
    signals.LeaveInFork();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    CloseAll({&channelEnds[0], &outputEnds[0], &errorEnds[0], &initEnds[0]});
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
  launched.process = child;
  launched.inNamespace = inNamespace;
  launched.channelRead = channelEnds[0];
  launched.outputRead = outputEnds[0];
  launched.errorRead = errorEnds[0];
  launched.initRead = initEnds[0];
  if (launched.initRead >= 0) {
    fcntl(launched.initRead, F_SETFL, fcntl(launched.initRead, F_GETFL) | O_NONBLOCK);
  }
  if (child < 0) {
    error = Failure("cannot start the child process");
    return false;
  }
  // Here too, so that the group exists whichever of the two runs first.
  setpgid(child, child);
  for (int descriptor : {launched.channelRead, launched.outputRead, launched.errorRead}) {
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    // Room for a long transcript between two looks; the system's default where refused.
    fcntl(descriptor, F_SETPIPE_SZ, 1 << 20);
  }
  return true;
}

void Unlaunch(LaunchedChild& launched) {
  CloseAll({&launched.channelRead, &launched.outputRead, &launched.errorRead, &launched.initRead});
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  prctl(PR_SET_DUMPABLE, launched.dumpable);
}

}  // namespace hostprog::posix
