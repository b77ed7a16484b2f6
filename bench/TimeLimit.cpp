#include "TimeLimit.h"

#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ProgramOptions.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// A timer signal, not a watchdog thread: a thread's few instructions would be
// counted with the notifications under callgrind, the signal's never are
// unless it stops the run.
struct Watch {
  bool active = false;
  std::string program;
  double seconds = 0.0;
  Clock::time_point deadline;
  // What the signal's handler writes: set before the timer is, with the signal blocked.
  char message[512] = {};
  std::size_t messageLength = 0;
};

Watch& TheWatch() {
  static Watch watch;
  return watch;
}

std::string CurrentStage = "start-up";

void OnAlarm(int /*signal*/) {
  const Watch& watch = TheWatch();
  (void)!write(STDERR_FILENO, watch.message, watch.messageLength);
  _exit(StoppedAtTimeLimit);
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", seconds);
  return text;
}

// Sets the timer to the nearer of the run's deadline and the stage's, with
// the message that names what passed it.
void Arm(double stageSeconds) {
  Watch& watch = TheWatch();
  sigset_t alarm;
  sigset_t before;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  sigprocmask(SIG_BLOCK, &alarm, &before);
  const double left =
      std::max(0.001, std::chrono::duration<double>(watch.deadline - Clock::now()).count());
  std::string text;
  double wait = 0.0;
  if (stageSeconds > 0.0 && stageSeconds < left) {
    text = watch.program + ": " + CurrentStage + " took longer than its limit of " +
           Seconds(stageSeconds) + ": stopped\n";
    wait = stageSeconds;
  } else {
    text = watch.program + ": the time limit of " + Seconds(watch.seconds) + " passed at " +
           CurrentStage + ": stopped\n";
    wait = left;
  }
  watch.messageLength = std::min(text.size(), sizeof watch.message);
  std::memcpy(watch.message, text.data(), watch.messageLength);
  itimerval timer{};
  const auto whole = static_cast<long>(wait);
  timer.it_value.tv_sec = whole;
  timer.it_value.tv_usec = static_cast<long>((wait - static_cast<double>(whole)) * 1e6);
  // A stage's limit below a microsecond still fires: a timer of 0 is none.
  if (timer.it_value.tv_sec == 0 && timer.it_value.tv_usec == 0) {
    timer.it_value.tv_usec = 1;
  }
  setitimer(ITIMER_REAL, &timer, nullptr);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

TimeLimit::TimeLimit(std::string program, double seconds) {
  Watch& watch = TheWatch();
  watch.program = std::move(program);
  watch.seconds = seconds;
  watch.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(seconds));
  struct sigaction action {};
  action.sa_handler = OnAlarm;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  watch.active = true;
  Arm(0.0);
}

TimeLimit::~TimeLimit() {
  Watch& watch = TheWatch();
  watch.active = false;
  const itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  signal(SIGALRM, SIG_DFL);
}

void AtStage(const std::string& stage, double seconds) {
  CurrentStage = stage;
  if (TheWatch().active) {
    Arm(seconds);
  }
}

bool TakeSecondsOption(int& argc, char** argv, const std::string& name, double& seconds,
                       std::string& error) {
  std::string value;
  if (!TakeOption(argc, argv, name, value, error)) {
    return false;
  }
  if (value.empty()) {
    return true;
  }
  char* end = nullptr;
  const double parsed = std::strtod(value.c_str(), &end);
  if (*end != '\0' || !std::isfinite(parsed) || parsed <= 0.0) {
    error = name + " wants a number of seconds above 0, not \"" + value + "\"";
    return false;
  }
  seconds = parsed;
  return true;
}

bool TakeTimeLimit(int& argc, char** argv, const std::string& program, double defaultSeconds,
                   std::unique_ptr<TimeLimit>& limit, std::string& error) {
  double seconds = defaultSeconds;
  if (!TakeSecondsOption(argc, argv, "--time-limit", seconds, error)) {
    return false;
  }
  limit = std::make_unique<TimeLimit>(program, seconds);
  return true;
}

}  // namespace bench
