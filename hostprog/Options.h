// qelhost's command line, read with CLI11: every option with a value takes
// "--name VALUE" and "--name=VALUE", each option at most once, and one
// scenario at most.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hostprog {

struct Options {
  bool help = false;
  bool version = false;
  bool validate = false;
  bool printDefault = false;
  bool trace = false;
  // Runs the plug-in in this process instead of a child, for a debugger.
  bool inProcess = false;
  std::optional<std::uint64_t> seed;
  std::optional<std::uint64_t> steps;
  // Seconds the plug-in may take for its load, for one step or for the teardown.
  std::optional<std::uint64_t> timeLimit;
  // MiB of memory the plug-in's process may take.
  std::optional<std::uint64_t> memoryLimit;
  std::optional<std::string> plugin;
  // Where to write a JUnit report of the run, once it has ended.
  std::optional<std::string> junit;
  // Lets the plug-in's process leave a core file, which qelhost otherwise forbids.
  bool coreFiles = false;
  std::optional<std::string> scenarioPath;
};

// Empty when `arguments` (without the program's name) make a valid command
// line; otherwise the message for it.
std::string ParseOptions(const std::vector<std::string>& arguments, Options& options);

// Digits only, no sign; false as well when the value leaves 64 bits.
bool ParseWhole(const std::string& text, std::uint64_t& value);

// The command line of the child that runs the plug-in for these options:
// "--in-process" first, the scenario last, after "--".
std::vector<std::string> ChildArguments(const Options& options);

// What --help prints above the scenario format, and the limits and exit
// statuses after it.
std::string UsageText();
std::string LimitsAndExitStatusText();

// The exit statuses.
inline constexpr int Behaved = 0;
inline constexpr int Misbehaved = 1;
inline constexpr int BadInput = 2;
inline constexpr int PluginDied = 3;
inline constexpr int OutputFailed = 4;
inline constexpr int PluginHung = 5;

}  // namespace hostprog
