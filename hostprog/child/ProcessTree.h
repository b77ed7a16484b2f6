// The processes below this one, as Linux shows them: how qelhost and its
// child find what a plug-in started, wherever it went, and end it without
// ever signalling a process that is not the run's.
//
// /proc names processes by their ids in the PID namespace it was mounted
// for, which need not be this process's (a namespace made for a test, with
// the machine's /proc left in place), and a process the plug-in put in a
// namespace of its own has other ids again. An id is therefore never
// signalled as read: each one becomes a pidfd, and only a pidfd the kernel
// confirms as one of this process's children, or a process of the run's own
// namespace, is signalled.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <vector>

namespace hostprog::processes {

// A process held by a pidfd, which names it and no other however its id is
// reused; closed with the handle.
class ProcessHandle {
 public:
  ProcessHandle() = default;
  ProcessHandle(int pidfd, pid_t id) : pidfd_(pidfd), id_(id) {}
  ProcessHandle(ProcessHandle&& other) noexcept : pidfd_(other.pidfd_), id_(other.id_) {
    other.pidfd_ = -1;
  }
  ProcessHandle& operator=(ProcessHandle&& other) noexcept;
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;
  ~ProcessHandle();

  bool Held() const { return pidfd_ >= 0; }
  int Descriptor() const { return pidfd_; }
  // Its id in this namespace when it was taken, for messages and counts.
  pid_t Id() const { return id_; }
  // SIGKILL, by the pidfd; true when sent or when the process is gone already.
  bool Kill() const;

 private:
  int pidfd_ = -1;
  pid_t id_ = 0;
};

// The id in this process's PID namespace of the process /proc calls `procId`;
// 0 where it has none (a process outside this namespace).
pid_t IdHere(pid_t procId);
// Whether /proc names processes by this namespace's ids.
bool ProcIsThisNamespaces();
// `process`, an id of this namespace, held when it is a child of this
// process (of any of its threads), alive or not; an empty handle otherwise.
ProcessHandle ChildHandle(pid_t process, bool& ended);

// Whether `process`, an id of this namespace, is `child` or one of the
// processes of the run: the child's descendants, and those this process
// adopted as their subreaper. False when that cannot be told.
bool OfTheRun(pid_t process, pid_t child);

// The living children of every thread of this process, held. `complete` is
// false when /proc could not be read whole (descriptors used up, say).
std::vector<ProcessHandle> LivingChildren(bool& complete);
// Every living process of this PID namespace but its first and this one,
// where /proc is the namespace's own and the namespace the run's: each is
// the run's. `complete` as above.
std::vector<ProcessHandle> LivingOthersOfTheNamespace(bool& complete);
// Whether any child of this process is a zombie or alive, one system call.
bool HasAnyChild();

// This process's living descendants, found through each one's main thread.
std::size_t LivingDescendants();

}  // namespace hostprog::processes
