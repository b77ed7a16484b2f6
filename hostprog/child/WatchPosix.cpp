/*
 * Turns the signals qelhost receives and the child's pipes into calls on the monitor until the run
 * ends or must be ended. The signal handler only writes a record to a pipe, so that signals can be
 * polled with the child's channel and streams and handled in ordinary code. The pipe and the
 * earlier signal actions are shared at file scope, so one installation holds at a time. The
 * watching loop leaves the child unreaped; the teardown reaps it and uses the stop count and told
 * status gathered here.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "hostprog/child/PosixParts.h"
#include "hostprog/child/ProcessTree.h"

namespace hostprog::posix {
namespace {

using namespace processes;

int signalPipe[2] = {-1, -1};
const int WatchedSignals[] = {SIGCHLD, SIGTERM, SIGINT,  SIGHUP, SIGQUIT,
                              SIGUSR1, SIGUSR2, SIGALRM, SIGCONT};
struct sigaction previous[std::size(WatchedSignals)];

using SignalRecord = QelhostSignals::Record;

// Runs in signal context, so it makes no call but write and puts errno back for the code it
// interrupted.
void OnSignal(int signal, siginfo_t* info, void*) {
  const int saved = errno;
  // Only these codes mean a process sent the signal. One raised by the kernel, such as a
  // terminal's Ctrl-C, gets sender 0 and so is never taken for the plug-in's.
  const bool sent = info != nullptr && (info->si_code == SI_USER || info->si_code == SI_QUEUE ||
                                        info->si_code == SI_TKILL);
  const SignalRecord record = {signal, sent ? info->si_pid : 0};
  if (write(signalPipe[1], &record, sizeof record) < 0) {
    // A full pipe holds enough of them already.
  }
  errno = saved;
}

// Reads of a pipe between two looks at the rest.
const int MostReads = 16;

}  // namespace

std::string SignalText(int signal) {
  const char* name = strsignal(signal);
  return "signal " + std::to_string(signal) +
         (name == nullptr ? "" : " (" + std::string(name) + ")");
}

// Reads errno, so it must be called before anything else can change it.
std::string Failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Takes pointers so that each closed descriptor becomes -1, and closing it again does nothing.
void CloseAll(std::initializer_list<int*> descriptors) {
  for (int* descriptor : descriptors) {
    if (*descriptor >= 0) {
      close(*descriptor);
      *descriptor = -1;
    }
  }
}

bool QelhostSignals::Install(std::string& error) {
  // Non-blocking at both ends: the handler must not hang on a full pipe, and Take reads until
  // nothing is left.
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = Failure("cannot make the pipes to the child process");
    return false;
  }
  struct sigaction action = {};
  action.sa_sigaction = OnSignal;
  // SA_RESTART spares other calls from failing with EINTR, but poll and nanosleep are still cut
  // short, which the waits rely on.
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (std::size_t index = 0; index < std::size(WatchedSignals); ++index) {
    const int signal = WatchedSignals[index];
    // Saved even for a signal left ignored, since every entry is put back later.
    sigaction(signal, nullptr, &previous[index]);
    // A stop ignored since qelhost started (nohup, a background job) stays ignored.
    if (signal == SIGCHLD || signal == SIGCONT || previous[index].sa_handler != SIG_IGN) {
      sigaction(signal, &action, nullptr);
    }
  }
  return true;
}

void QelhostSignals::LeaveInFork() {
  for (std::size_t index = 0; index < std::size(WatchedSignals); ++index) {
    sigaction(WatchedSignals[index], &previous[index], nullptr);
  }
  CloseAll({&signalPipe[0], &signalPipe[1]});
}

void QelhostSignals::Restore() {
  CloseAll({&signalPipe[0], &signalPipe[1]});
  for (std::size_t index = 0; index < std::size(WatchedSignals); ++index) {
    sigaction(WatchedSignals[index], &previous[index], nullptr);
  }
}

int QelhostSignals::ReadEnd() const { return signalPipe[0]; }

std::vector<QelhostSignals::Record> QelhostSignals::Take() {
  std::vector<Record> taken;
  Record records[16];
  for (ssize_t count = 0; (count = ::read(signalPipe[0], records, sizeof records)) > 0;) {
    taken.insert(taken.end(), records,
                 records + static_cast<std::size_t>(count) / sizeof records[0]);
  }
  return taken;
}

std::size_t ChildWatch::ReadChannel(int most) {
  return ReadAvailable(child_.channelRead, most, [this](const char* data, std::size_t size) {
    monitor_.FromChannel(data, size);
  });
}

std::size_t ChildWatch::ReadOutput(int most) {
  return ReadAvailable(child_.outputRead, most, [this](const char* data, std::size_t size) {
    monitor_.FromPlugin(PluginStream::Output, data, size);
  });
}

std::size_t ChildWatch::ReadError(int most) {
  return ReadAvailable(child_.errorRead, most, [this](const char* data, std::size_t size) {
    monitor_.FromPlugin(PluginStream::Error, data, size);
  });
}

// The sender is tested before SIGCONT and the stops, so a SIGTERM from a process of the run is
// reported as the plug-in's and does not stop qelhost.
void ChildWatch::TakeSignals() {
  for (const QelhostSignals::Record& record : signals_.Take()) {
    if (record.signal == SIGCHLD) {
      childSignalled_ = true;
    } else if (record.sender != 0 && OfTheRun(record.sender, child_.process)) {
      // What the child wrote before the plug-in sent it is on the channel
      // by now: its phase is the signal's.
      ReadChannel(MostReads);
      monitor_.SignalFromPlugin(SignalText(record.signal));
    } else if (record.signal == SIGCONT) {
      monitor_.Continued();
    } else {
      // Every stop is counted, so that the teardown notices a further one, but the first names the
      // ending: SIGINT then SIGTERM gives two stops and status 128 + 2 = 130.
      ++stops_;
      stoppingSignal_ = stoppingSignal_ == 0 ? record.signal : stoppingSignal_;
    }
  }
}

void ChildWatch::TakeInitRecords() {
  InitRecord records[16];
  for (ssize_t count = 0;
       child_.initRead >= 0 && (count = ::read(child_.initRead, records, sizeof records)) > 0;) {
    for (std::size_t index = 0; index < static_cast<std::size_t>(count) / sizeof records[0];
         ++index) {
      const InitRecord& record = records[index];
      switch (record.kind) {
        case InitRecord::Stopped:
          monitor_.ChildStopped(SignalText(record.value));
          break;
        case InitRecord::Continued:
          monitor_.ChildStopped("");
          break;
        case InitRecord::Signalled:
          ReadChannel(MostReads);
          monitor_.SignalFromPlugin(SignalText(record.value));
          break;
        case InitRecord::LeftRunning:
          toldLeftRunning_ = record.value;
          break;
        case InitRecord::Ended:
          // The value is a wait status, not an exit code: the teardown decodes it with WIFEXITED
          // and its kin.
          initTold_ = true;
          toldStatus_ = record.value;
          break;
      }
    }
  }
}

void ChildWatch::ReadTheRest() {
  const int allReads = 1024;
  ReadChannel(allReads);
  ReadOutput(allReads);
  ReadError(allReads);
}

Ending ChildWatch::WatchUntilEnd(std::string& error) {
  const pid_t child = child_.process;
  Ending ending = Ending::ByItself;
  for (;;) {
    // poll skips negative descriptors, so a pipe that is not there can keep its place in the
    // array.
    pollfd watched[] = {{child_.channelRead, POLLIN, 0},
                        {child_.outputRead, POLLIN, 0},
                        {child_.errorRead, POLLIN, 0},
                        {signals_.ReadEnd(), POLLIN, 0},
                        {child_.initRead, POLLIN, 0}};
    // By the clock, however much the child writes meanwhile.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(monitor_.Deadline() - Clock::now());
    // Rounded up, so 0.4 ms left waits 1 ms instead of spinning; clamped, so a passed deadline
    // gives 0 and a distant one a look each second.
    if (poll(watched, std::size(watched),
             static_cast<int>(std::clamp<long long>(left.count(), 0, 1000))) < 0 &&
        errno != EINTR) {
      error = Failure("cannot wait for the child process");
    }
    // The channel first: what the child said before a signal came is shown before it.
    std::size_t read = 0;
    if (watched[0].revents != 0) {
      read += ReadChannel(MostReads);
    }
    if (watched[1].revents != 0) {
      read += ReadOutput(MostReads);
    }
    if (watched[2].revents != 0) {
      read += ReadError(MostReads);
    }
    // Not tied to revents: a poll interrupted by a signal reports nothing, though the record is
    // already in the pipe.
    TakeSignals();
    TakeInitRecords();
    if (stoppingSignal_ != 0) {
      ending = Ending::QelhostStopped;
      break;
    }
    if (initTold_) {
      break;
    }
    // Whoever else holds the child's pipes, its end is known here at once.
    if (childSignalled_) {
      // Cleared before looking, so a SIGCHLD arriving meanwhile sets it again on a later pass.
      childSignalled_ = false;
      siginfo_t info = {};
      // WNOWAIT leaves the child a zombie, which keeps its id from being reused before the
      // teardown signals it. With nothing to report the call still succeeds, hence the zeroed info
      // and the check of si_pid.
      if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          info.si_pid == child) {
        break;
      }
      // A stop, or going on again, is said if the limit passes meanwhile.
      info = {};
      if (waitid(P_PID, static_cast<id_t>(child), &info, WSTOPPED | WCONTINUED | WNOHANG) == 0 &&
          info.si_pid == child) {
        monitor_.ChildStopped(info.si_code == CLD_STOPPED ? SignalText(info.si_status) : "");
      }
    }
    // Tested after the child's end, so a child found ended in the same pass counts as ended by
    // itself.
    if (monitor_.PastTimeLimit()) {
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
  return ending;
}

}  // namespace hostprog::posix
