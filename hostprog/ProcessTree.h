// The processes below this one, as Linux's /proc shows them: how qelhost
// and its child find what a plug-in started, wherever it went.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <vector>

namespace hostprog::processes {

// The parent of `process`; 0 when it is gone.
pid_t ParentOf(pid_t process);
// Whether `process` is `child` or one of the processes of the run: the
// child's descendants, and those this process adopted as their subreaper.
bool OfTheRun(pid_t process, pid_t child);
// The children of one thread of this process, named by its id.
std::vector<pid_t> ChildrenOf(const char* thread);
// This process's main thread's children.
std::vector<pid_t> Children();
// Gone, or only not yet reaped.
bool IsZombie(pid_t process);
// The id of `process`, named in /proc, inside the PID namespace it lives in.
pid_t InnerId(pid_t process);
// This process's threads' living children, by their ids in /proc.
std::vector<pid_t> LivingChildrenIds();
// This process's living descendants, found through each one's main thread.
std::size_t LivingDescendants();

}  // namespace hostprog::processes
