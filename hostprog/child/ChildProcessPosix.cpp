// A run in a child process on Linux: qelhost's signals watched, the child
// launched, watched until it ends, and torn down, each in a file of its own
// (PosixParts.h).
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "hostprog/child/ChildProcess.h"
#include "hostprog/child/PosixParts.h"

namespace hostprog {

bool RunInChild(const std::vector<std::string>& arguments, std::uint64_t memoryLimitMiB,
                bool coreFiles, const std::vector<std::string>& readable, ChildMonitor& monitor,
                ChildRun& run, std::string& error) {
  posix::QelhostSignals signals;
  if (!signals.Install(error)) {
    return false;
  }
  posix::LaunchedChild launched;
  const posix::LaunchRequest request = {arguments, memoryLimitMiB, coreFiles, readable,
                                        monitor.Secret()};
  auto restore = [&] {
    posix::Unlaunch(launched);
    signals.Restore();
  };
  if (!posix::Launch(request, signals, launched, error)) {
    restore();
    return false;
  }
  posix::ChildWatch watch(launched, signals, monitor);
  const posix::Ending ending = watch.WatchUntilEnd(error);
  posix::TearDown(launched, watch, ending, monitor, run, restore);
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

}  // namespace hostprog
