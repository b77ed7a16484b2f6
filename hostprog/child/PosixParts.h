// The parts of a run in a child process on Linux, each in a file of its own:
// qelhost's own signals and the watch over the child (WatchPosix.cpp), the
// child's launch (LaunchPosix.cpp), and its teardown (TeardownPosix.cpp),
// which ChildProcessPosix.cpp puts together.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "hostprog/child/ChildProcess.h"
#include "hostprog/child/Monitor.h"

namespace hostprog::posix {

using Clock = std::chrono::steady_clock;

enum class Ending { ByItself, PastTimeLimit, QelhostStopped };

// "signal 11 (Segmentation fault)".
std::string SignalText(int signal);
// `what`, with the system's words for errno.
std::string Failure(const char* what);
// Each descriptor that is open closed, and set to -1.
void CloseAll(std::initializer_list<int*> descriptors);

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

// In a PID namespace of its own, the run's first process stands in for
// qelhost there: it starts the child, reaps what is orphaned to it, and
// tells qelhost on a pipe what becomes of the child, which is not qelhost's
// own child any more, and which signals the plug-in sent it.
struct InitRecord {
  enum Kind : int { Stopped, Continued, Ended, LeftRunning, Signalled };
  int kind;
  int value;
};

// The signals qelhost watches while a child runs come to the watch as one
// record each on a pipe, together with the child's own pipes: SIGCHLD, the
// stops (SIGTERM, SIGINT, SIGHUP), the others whose default ends qelhost,
// which only a plug-in would send it in a run, and SIGCONT, after a stop.
class QelhostSignals {
 public:
  struct Record {
    int signal;
    // Who sent it, where a process did; 0 otherwise.
    pid_t sender;
  };

  // The pipe made and the handlers set; false, with the reason, when not.
  bool Install(std::string& error);
  // In a process forked from qelhost: the actions qelhost found, and no pipe.
  void LeaveInFork();
  // In qelhost once the run is over: the same.
  void Restore();
  int ReadEnd() const;
  // The records that came since the last look.
  std::vector<Record> Take();
};

// What the child is to run, and how.
struct LaunchRequest {
  const std::vector<std::string>& arguments;
  std::uint64_t memoryLimitMiB;
  bool coreFiles;
  const std::vector<std::string>& readable;
  const std::string& secret;
};

// The child as launched: its process, and qelhost's ends of its pipes.
struct LaunchedChild {
  pid_t process = -1;
  // The process is the first of a PID namespace of the run's own, which
  // starts the child there.
  bool inNamespace = false;
  int channelRead = -1;
  int outputRead = -1;
  int errorRead = -1;
  // The first process's records, in a namespace.
  int initRead = -1;
  // What qelhost was before the launch made it a subreaper that cannot be dumped.
  int dumpable = 1;
};

// Starts the child; false, with the reason, when it could not be.
bool Launch(const LaunchRequest& request, QelhostSignals& signals, LaunchedChild& child,
            std::string& error);
// qelhost as it was before the launch: its ends of the pipes closed, not a
// subreaper, dumpable as it was.
void Unlaunch(LaunchedChild& child);

// The watch over a launched child, until it ends, the time limit passes or
// qelhost is stopped; and what the teardown still takes from it.
class ChildWatch {
 public:
  ChildWatch(LaunchedChild& child, QelhostSignals& signals, ChildMonitor& monitor)
      : child_(child), signals_(signals), monitor_(monitor) {}

  Ending WatchUntilEnd(std::string& error);
  // Signals since the last look: SIGCHLD for a look at the child, a stop to end by.
  void TakeSignals();
  // In a namespace: what its first process told of the child.
  void TakeInitRecords();
  // Everything the child wrote, once its processes are gone.
  void ReadTheRest();

  int StoppingSignal() const { return stoppingSignal_; }
  int Stops() const { return stops_; }
  bool InitTold() const { return initTold_; }
  int ToldStatus() const { return toldStatus_; }
  int ToldLeftRunning() const { return toldLeftRunning_; }

 private:
  std::size_t ReadChannel(int most);
  std::size_t ReadOutput(int most);
  std::size_t ReadError(int most);

  LaunchedChild& child_;
  QelhostSignals& signals_;
  ChildMonitor& monitor_;
  int stoppingSignal_ = 0;
  int stops_ = 0;
  bool childSignalled_ = true;
  bool initTold_ = false;
  int toldStatus_ = 0;
  int toldLeftRunning_ = 0;
};

// Ends every process of the run, reaps the child, reads what is left, calls
// `restore` (qelhost as it was before the run) and gives the monitor the
// run's ending; qelhost's exit status in `run`.
void TearDown(LaunchedChild& child, ChildWatch& watch, Ending ending, ChildMonitor& monitor,
              ChildRun& run, const std::function<void()>& restore);

}  // namespace hostprog::posix
