// Writes the qelhost scenario of K commands made and then ended (ManyCommands.h).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ManyCommands.h"

namespace {

int Usage(const std::string& problem) {
  std::fprintf(stderr,
               "many_commands_scenario: %s\n"
               "usage: many_commands_scenario K > FILE.scenario\n"
               "  K, from 1 to 10 000 000, is the number of commands made and ended\n",
               problem.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app;
  app.set_help_flag();
  app.allow_extras();
  // On Windows CLI11 would take an absolute path such as "/tmp/a" for an option.
  app.allow_windows_style_options(false);
  std::string given;
  app.add_option("K", given);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError&) {
    return Usage("wants K");
  }
  if (app.count("K") == 0 || !app.remaining().empty()) {
    return Usage("wants K");
  }
  char* end = nullptr;
  const long commands = std::strtol(given.c_str(), &end, 10);
  if (end == given.c_str() || *end != '\0' || commands < 1 || commands > bench::MostCommands) {
    return Usage("K is a number from 1 to 10 000 000, not \"" + given + "\"");
  }
  return bench::WriteManyCommandsScenario(stdout, commands) ? 0 : 1;
}
