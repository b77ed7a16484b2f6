#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "hostprog/child/PosixParts.h"
#include "hostprog/child/ProcessTree.h"

namespace hostprog::posix {
namespace {

using namespace processes;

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
// only as qelhost's child, once its parents are gone. What is left past
// the deadline goes into `cleanup.notEnded`.
void EndEveryChild(Clock::time_point deadline, Cleanup& cleanup, bool countLiving) {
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
      return;
    }
    if (Clock::now() >= deadline) {
      for (const ProcessHandle& process : living) {
        cleanup.notEnded.push_back(process.Id());
      }
      return;
    }
    // A killed process goes at the system's pace: a moment, then a look again.
    const timespec moment = {0, 2000000};
    nanosleep(&moment, nullptr);
  }
}

}  // namespace

void TearDown(LaunchedChild& launched, ChildWatch& watch, Ending ending, ChildMonitor& monitor,
              ChildRun& run, const std::function<void()>& restore) {
  // The child first, by its process id, whatever group it went to, and its
  // group; a child that ended on its own is reaped first, so that what it
  // left running is counted. Then every process that outlived it. qelhost
  // waits no longer than the time limit for the system to end them, and a
  // stop ends the wait.
  const pid_t child = launched.process;
  const bool inNamespace = launched.inNamespace;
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
  const int stopsBefore = watch.Stops();
  int status = 0;
  bool reaped = false;
  for (;;) {
    const pid_t got = waitpid(child, &status, WNOHANG);
    if (got == child || (got < 0 && errno != EINTR)) {
      reaped = got == child;
      break;
    }
    watch.TakeSignals();
    if (watch.StoppingSignal() != 0) {
      ending = Ending::QelhostStopped;
      endedByItself = false;
    }
    if (Clock::now() >= endBy || watch.Stops() > stopsBefore) {
      break;
    }
    // A moment, cut short by a signal.
    const timespec moment = {0, 10000000};
    nanosleep(&moment, nullptr);
  }
  watch.TakeInitRecords();
  if (inNamespace && watch.InitTold()) {
    // The child's own ending, and what it left, which its namespace took with it.
    status = watch.ToldStatus();
    cleanup.leftRunning = static_cast<std::size_t>(watch.ToldLeftRunning());
  }
  EndEveryChild(watch.Stops() > stopsBefore ? Clock::now() : std::max(endBy, Clock::now()), cleanup,
                endedByItself && !inNamespace);
  // Everything the child wrote is in the pipes now.
  watch.ReadTheRest();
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
    monitor.Stopped(SignalText(watch.StoppingSignal()));
    run.status = 128 + watch.StoppingSignal();
    run.endBySignal = watch.StoppingSignal();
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
}

}  // namespace hostprog::posix
