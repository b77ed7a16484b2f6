// A benchmark program's time limit, so that nothing hangs: past it, the
// program says on standard error which stage it was at (the benchmark and
// its size, as the program last named them with bench::AtStage) and ends at
// once with exit status 3. A stage may also have a limit of its own.
#pragma once

#include <memory>
#include <string>

namespace bench {

// The exit status of a program stopped at its time limit.
inline constexpr int StoppedAtTimeLimit = 3;

class TimeLimit {
 public:
  // Counts from now the whole run's `seconds`, above 0.
  TimeLimit(std::string program, double seconds);
  TimeLimit(const TimeLimit&) = delete;
  TimeLimit& operator=(const TimeLimit&) = delete;
  // The program ended in time.
  ~TimeLimit();
};

// What the program does from now on, e.g. "cost/1000x100"; with `seconds`
// above 0, the stage must also be left within that time.
void AtStage(const std::string& stage, double seconds = 0.0);

// Takes "NAME SECONDS" or "NAME=SECONDS" (NAME such as "--time-limit") out of
// the arguments into `seconds`, which keeps its value when the option is
// absent; false with the reason in `error` when the value is not a number of
// seconds above 0.
bool TakeSecondsOption(int& argc, char** argv, const std::string& name, double& seconds,
                       std::string& error);

// Takes "--time-limit SECONDS" out of the arguments, as TakeSecondsOption
// does, and starts `program`'s time limit of that many seconds, or of
// `defaultSeconds` without the option, in `limit`; false with the reason in
// `error` when the value is not a number of seconds above 0.
bool TakeTimeLimit(int& argc, char** argv, const std::string& program, double defaultSeconds,
                   std::unique_ptr<TimeLimit>& limit, std::string& error);

}  // namespace bench
