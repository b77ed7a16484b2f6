#include "ProgramOptions.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <vector>

namespace bench {

// CLI11 reads the option out of the arguments; the rest stay in argv in
// their order, for the program (or Google Benchmark) to read.
bool TakeOption(int& argc, char** argv, const std::string& name, std::string& value,
                std::string& error) {
  CLI::App app;
  app.set_help_flag();
  app.allow_extras();
  // On Windows CLI11 would take an absolute path such as "/tmp/a" for an option.
  app.allow_windows_style_options(false);
  std::string taken;
  app.add_option(name, taken)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError&) {
    // The only thing CLI11 can refuse here is the option without its value.
    error = name + " wants a value";
    return false;
  }
  if (app.count(name) != 0) {
    if (taken.empty()) {
      error = name + " wants a value";
      return false;
    }
    value = taken;
  }
  // What CLI11 left is the arguments without the option, in their order.
  const std::vector<std::string> rest = app.remaining();
  int kept = 1;
  for (int index = 1; index < argc && static_cast<std::size_t>(kept - 1) < rest.size(); ++index) {
    if (rest[static_cast<std::size_t>(kept - 1)] == argv[index]) {
      argv[kept++] = argv[index];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  return true;
}

std::string LeftOverProblem(const std::string& error, int argc, char** argv) {
  if (!error.empty() || argc < 2) {
    return error;
  }
  return "unexpected argument \"" + std::string(argv[1]) + "\"";
}

int RefuseArguments(const std::string& program, const std::string& problem,
                    const std::string& usage) {
  std::fprintf(stderr, "%s: %s\nusage: %s\n", program.c_str(), problem.c_str(), usage.c_str());
  return 2;
}

}  // namespace bench
