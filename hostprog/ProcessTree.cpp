/*
 * Answers questions about processes by reading small text files under /proc, afresh at each call.
 * One half looks upward, from a process to its parent, to decide whether it belongs to the run;
 * the other looks downward, from this process's threads to their children and further descendants.
 * Processes may end between two reads, so a file that cannot be opened counts as a process that is
 * gone or has no children.
 */
#include "hostprog/ProcessTree.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace hostprog::processes {

namespace {

// The fields of /proc/PID/stat after the process's name ("state ppid ..."),
// read into `text`; null when the process is gone. The name may hold
// anything but ends at the last ')'.
const char* StatFields(pid_t process, char (&text)[512]) {
  // The result points into the caller's `text`, so it lives as long as that buffer. From "12 (a)
  // b) S 7" it gives " S 7", starting with the blank.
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

}  // namespace

pid_t ParentOf(pid_t process) {
  char text[512];
  const char* fields = StatFields(process, text);
  int parent = 0;
  char state = 0;
  return fields != nullptr && std::sscanf(fields, " %c %d", &state, &parent) == 2 ? parent : 0;
}

// Climbs from parent to parent. A process whose own parent has ended may hang directly below this
// one, which is why reaching `self` counts too. A process that is gone yields parent 0 and ends
// the climb; the depth bound ends it in any case.
bool OfTheRun(pid_t process, pid_t child) {
  const pid_t self = getpid();
  for (int depth = 0; process > 1 && depth < 4096; ++depth) {
    if (process == child) {
      return true;
    }
    const pid_t parent = ParentOf(process);
    if (parent == self) {
      return true;
    }
    process = parent;
  }
  return false;
}

std::vector<pid_t> ChildrenOf(const char* thread) {
  std::vector<pid_t> children;
  char path[96];
  std::snprintf(path, sizeof path, "/proc/self/task/%s/children", thread);
  std::FILE* file = std::fopen(path, "re");
  if (file == nullptr) {
    return children;
  }
  int process = 0;
  while (std::fscanf(file, "%d", &process) == 1) {
    children.push_back(process);
  }
  std::fclose(file);
  return children;
}

// On Linux the main thread's id equals the process id.
std::vector<pid_t> Children() { return ChildrenOf(std::to_string(getpid()).c_str()); }

bool IsZombie(pid_t process) {
  char text[512];
  const char* fields = StatFields(process, text);
  // fields[0] is the blank after the name and fields[1] the state letter; the '\0' test keeps
  // fields[1] inside the text that was read.
  return fields == nullptr || fields[0] == '\0' || fields[1] == 'Z' || fields[1] == 'X';
}

pid_t InnerId(pid_t process) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(process));
  std::FILE* file = std::fopen(path, "re");
  if (file == nullptr) {
    return process;
  }
  char line[256];
  pid_t inner = process;
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (std::strncmp(line, "NSpid:", 6) == 0) {
      // The last one is the innermost.
      for (char* at = std::strtok(line + 6, " \t\n"); at != nullptr;
           at = std::strtok(nullptr, " \t\n")) {
        // Each id overwrites the one before: "NSpid: 4021 7" leaves 7. Without such a line the id
        // stays as given.
        inner = static_cast<pid_t>(std::atoi(at));
      }
    }
  }
  std::fclose(file);
  return inner;
}

std::vector<pid_t> LivingChildrenIds() {
  std::vector<pid_t> living;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* task = readdir(tasks)) {
      if (task->d_name[0] == '.') {
        continue;
      }
      // The kernel lists children by the thread that has them, so the main thread's list alone
      // would miss some.
      for (pid_t process : ChildrenOf(task->d_name)) {
        if (!IsZombie(process)) {
          living.push_back(process);
        }
      }
    }
    closedir(tasks);
  }
  return living;
}

std::size_t LivingDescendants() {
  std::vector<pid_t> pending = LivingChildrenIds();
  std::size_t count = 0;
  // A worklist: each process taken off is counted and its living children are put on. The bound
  // ends the count at 100000.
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
