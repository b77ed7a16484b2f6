#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "hostprog/AddressSanitizer.h"
#include "hostprog/child/Channel.h"
#include "hostprog/child/ProcessTree.h"
#include "hostprog/child/Reports.h"

#ifndef P_PIDFD
#define P_PIDFD 3
#endif

namespace hostprog {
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
// There: the children of its first process, open from before the plug-in
// loads, which list this process alone while no process escaped below it.
int firstProcessChildren = -1;

// Whether the namespace's first process has no child but this one, by one
// read; false whenever that cannot be told (the plug-in closed the
// descriptor, or put something else in its place).
bool AloneBelowTheFirst() {
  char text[64];
  const ssize_t size = pread(firstProcessChildren, text, sizeof text - 1, 0);
  if (size <= 0) {
    return false;
  }
  text[size] = '\0';
  return std::to_string(getpid()) + " " == text;
}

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
  if (inRunNamespace) {
    firstProcessChildren = open("/proc/1/task/1/children", O_RDONLY | O_CLOEXEC);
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
  // No child at all, the case of every plug-in that behaves: one system
  // call, and in a namespace of the run's own one read more, for what went
  // to its first process (an orphan, a process made its sibling by
  // CLONE_PARENT); every other process of the namespace is below one of them.
  if (result.unchecked.empty() && !HasAnyChild() && (!inRunNamespace || AloneBelowTheFirst())) {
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
