#include "hostprog/child/ProcessTree.h"

#include <dirent.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef P_PIDFD
#define P_PIDFD 3
#endif

namespace hostprog::processes {

namespace {

int PidfdOpen(pid_t process) { return static_cast<int>(syscall(SYS_pidfd_open, process, 0)); }

// The fields of /proc/PID/stat after the process's name ("state ppid ..."),
// read into `text`; null when the process is gone. The name may hold
// anything but ends at the last ')'.
const char* StatFields(pid_t process, char (&text)[512]) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(process));
  std::FILE* file = std::fopen(path, "re");
  if (file == nullptr) {
    return nullptr;
  }
  const std::size_t size = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  text[size] = '\0';
  const char* close = std::strrchr(text, ')');
  return close == nullptr ? nullptr : close + 1;
}

pid_t ParentOf(pid_t process) {
  char text[512];
  const char* fields = StatFields(process, text);
  int parent = 0;
  char state = 0;
  return fields != nullptr && std::sscanf(fields, " %c %d", &state, &parent) == 2 ? parent : 0;
}

bool IsZombie(pid_t process) {
  char text[512];
  const char* fields = StatFields(process, text);
  return fields == nullptr || fields[0] == '\0' || fields[1] == 'Z' || fields[1] == 'X';
}

// The ids of a "NSpid:" line of /proc/PID/status or of a pidfd's fdinfo,
// from /proc's namespace down to the process's own.
std::vector<pid_t> NamespaceIds(const char* path) {
  std::vector<pid_t> ids;
  std::FILE* file = std::fopen(path, "re");
  if (file == nullptr) {
    return ids;
  }
  char line[256];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (std::strncmp(line, "NSpid:", 6) == 0) {
      for (char* at = std::strtok(line + 6, " \t\n"); at != nullptr;
           at = std::strtok(nullptr, " \t\n")) {
        ids.push_back(static_cast<pid_t>(std::atoi(at)));
      }
    }
  }
  std::fclose(file);
  return ids;
}

// How many namespaces lie between /proc's and this process's own: this
// process's own id is its NSpid's entry at that depth, and so is every other
// process's id here.
std::size_t DepthHere() {
  const std::vector<pid_t> own = NamespaceIds("/proc/self/status");
  return own.empty() ? 0 : own.size() - 1;
}

// The id /proc names `process` by, this namespace's id, through a pidfd's
// fdinfo; 0 when it cannot be told.
pid_t ProcIdOf(pid_t process) {
  const int pidfd = PidfdOpen(process);
  if (pidfd < 0) {
    return 0;
  }
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fdinfo/%d", pidfd);
  const std::vector<pid_t> ids = NamespaceIds(path);
  close(pidfd);
  return ids.empty() ? 0 : ids.front();
}

pid_t OwnProcId() {
  char link[32] = {};
  if (readlink("/proc/self", link, sizeof link - 1) <= 0) {
    return 0;
  }
  return static_cast<pid_t>(std::atoi(link));
}

std::vector<pid_t> ChildrenOf(const char* thread, bool& complete) {
  std::vector<pid_t> children;
  char path[96];
  std::snprintf(path, sizeof path, "/proc/self/task/%s/children", thread);
  std::FILE* file = std::fopen(path, "re");
  if (file == nullptr) {
    // A thread that ended meanwhile has none.
    complete = complete && errno == ENOENT;
    return children;
  }
  int process = 0;
  while (std::fscanf(file, "%d", &process) == 1) {
    children.push_back(process);
  }
  std::fclose(file);
  return children;
}

// The children of this process's threads, by /proc's ids, read one thread's
// list at a time.
std::vector<pid_t> ChildrenProcIds(bool& complete) {
  std::vector<std::string> threads;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* task = readdir(tasks)) {
      if (task->d_name[0] != '.') {
        threads.emplace_back(task->d_name);
      }
    }
    closedir(tasks);
  } else {
    complete = false;
  }
  std::vector<pid_t> children;
  for (const std::string& thread : threads) {
    for (pid_t process : ChildrenOf(thread.c_str(), complete)) {
      children.push_back(process);
    }
  }
  return children;
}

}  // namespace

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
  if (this != &other) {
    if (pidfd_ >= 0) {
      close(pidfd_);
    }
    pidfd_ = other.pidfd_;
    id_ = other.id_;
    other.pidfd_ = -1;
  }
  return *this;
}

ProcessHandle::~ProcessHandle() {
  if (pidfd_ >= 0) {
    close(pidfd_);
  }
}

bool ProcessHandle::Kill() const {
  return syscall(SYS_pidfd_send_signal, pidfd_, SIGKILL, nullptr, 0) == 0 || errno == ESRCH;
}

pid_t IdHere(pid_t procId) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(procId));
  const std::vector<pid_t> ids = NamespaceIds(path);
  const std::size_t depth = DepthHere();
  return depth < ids.size() ? ids[depth] : 0;
}

bool ProcIsThisNamespaces() { return OwnProcId() == getpid(); }

ProcessHandle ChildHandle(pid_t process, bool& ended) {
  ended = false;
  if (process <= 0) {
    return {};
  }
  ProcessHandle handle(PidfdOpen(process), process);
  if (!handle.Held()) {
    return {};
  }
  // The kernel's own word that the process held is this one's child: a wait
  // for anything else fails.
  siginfo_t info = {};
  if (waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(handle.Descriptor()), &info,
             WEXITED | WNOHANG | WNOWAIT | __WALL) != 0) {
    return {};
  }
  ended = info.si_pid != 0;
  return handle;
}

bool OfTheRun(pid_t process, pid_t child) {
  const pid_t self = OwnProcId();
  pid_t current = ProcIdOf(process);
  const pid_t childHere = ProcIdOf(child);
  for (int depth = 0; current > 1 && self > 0 && depth < 4096; ++depth) {
    if (current == childHere) {
      return true;
    }
    const pid_t parent = ParentOf(current);
    if (parent == self) {
      return true;
    }
    current = parent;
  }
  return false;
}

std::vector<ProcessHandle> LivingChildren(bool& complete) {
  complete = true;
  std::vector<ProcessHandle> living;
  const bool direct = ProcIsThisNamespaces();
  for (pid_t procId : ChildrenProcIds(complete)) {
    bool ended = false;
    ProcessHandle handle = ChildHandle(direct ? procId : IdHere(procId), ended);
    if (handle.Held() && !ended) {
      living.push_back(std::move(handle));
    }
  }
  return living;
}

std::vector<ProcessHandle> LivingOthersOfTheNamespace(bool& complete) {
  complete = true;
  std::vector<pid_t> others;
  const pid_t self = getpid();
  if (DIR* all = opendir("/proc")) {
    while (const dirent* entry = readdir(all)) {
      char* end = nullptr;
      const long process = std::strtol(entry->d_name, &end, 10);
      if (end != entry->d_name && *end == '\0' && process > 1 && process != self) {
        others.push_back(static_cast<pid_t>(process));
      }
    }
    closedir(all);
  } else {
    complete = false;
  }
  std::vector<ProcessHandle> living;
  for (pid_t process : others) {
    // The plug-in's own zombies stay its own to reap.
    if (IsZombie(process)) {
      continue;
    }
    ProcessHandle handle(PidfdOpen(process), process);
    if (handle.Held()) {
      living.push_back(std::move(handle));
    } else if (errno != ESRCH) {
      complete = false;
    }
  }
  return living;
}

bool HasAnyChild() {
  siginfo_t info = {};
  return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT | __WALL) == 0;
}

std::size_t LivingDescendants() {
  bool complete = true;
  std::vector<pid_t> pending;
  for (pid_t process : ChildrenProcIds(complete)) {
    if (!IsZombie(process)) {
      pending.push_back(process);
    }
  }
  std::size_t count = 0;
  while (!pending.empty() && count < 100000) {
    const pid_t process = pending.back();
    pending.pop_back();
    ++count;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/task/%d/children", static_cast<int>(process),
                  static_cast<int>(process));
    if (std::FILE* file = std::fopen(path, "re")) {
      int below = 0;
      while (std::fscanf(file, "%d", &below) == 1) {
        if (!IsZombie(below)) {
          pending.push_back(below);
        }
      }
      std::fclose(file);
    }
  }
  return count;
}

}  // namespace hostprog::processes
