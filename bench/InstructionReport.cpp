// Reads the dumps notification_instructions made under callgrind and prints
// the report on them (InstructionTables.h), for a count made by hand; the
// results page makes the same report on each of scripts/bench.sh's counts.
// Exit status 1 when a target is not met, 2 when the dumps cannot be read.
//
// usage: instruction_report --plugin-object FILE_NAME [--stopped WHY] [--scaling-data FILE] DUMP...
//        instruction_report --counting delivery [--stopped WHY] DUMP...
#include <cstdio>
#include <string>
#include <vector>

#include "InstructionTables.h"
#include "ProgramOptions.h"
#include "Verdicts.h"

namespace {

int Usage(const std::string& problem) {
  return bench::RefuseArguments(
      "instruction_report", problem,
      "instruction_report --plugin-object FILE_NAME [--stopped WHY] [--scaling-data FILE] DUMP...\n"
      "       instruction_report --counting delivery [--stopped WHY] DUMP...\n"
      "  the dumps of notification_instructions under callgrind; FILE_NAME is the\n"
      "  plug-in's file name, whose own instructions are counted apart. --stopped\n"
      "  says the run was stopped, and why: the sizes it did not reach then fail\n"
      "  their targets instead of making the dumps unreadable. --scaling-data writes\n"
      "  the instructions per insertion at each size of the scaling; --counting\n"
      "  delivery reads the dumps of notification_instructions --counting delivery");
}

}  // namespace

int main(int argc, char** argv) {
  bench::InstructionCount count;
  std::string counting = "notifications";
  std::string error;
  if (!bench::TakeOption(argc, argv, "--plugin-object", count.pluginObject, error) ||
      !bench::TakeOption(argc, argv, "--counting", counting, error) ||
      !bench::TakeOption(argc, argv, "--stopped", count.stopped, error) ||
      !bench::TakeOption(argc, argv, "--scaling-data", count.scalingDataPath, error)) {
    return Usage(error);
  }
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    if (argument.rfind("--", 0) == 0) {
      return Usage("unexpected option \"" + argument + "\"");
    }
    count.dumps.push_back(argument);
  }
  count.delivery = counting == "delivery";
  if (!count.delivery && counting != "notifications") {
    return Usage("--counting wants notifications or delivery, not \"" + counting + "\"");
  }
  // A run stopped before its first size left no dump to read.
  if ((!count.delivery && count.pluginObject.empty()) ||
      (count.dumps.empty() && count.stopped.empty())) {
    return Usage(count.delivery ? "wants at least one dump"
                                : "wants --plugin-object and at least one dump");
  }
  bench::Verdicts verdicts(stdout);
  if (!bench::ReportInstructions(count, stdout, verdicts, error)) {
    std::fprintf(stderr, "instruction_report: %s\n", error.c_str());
    return 2;
  }
  return verdicts.AllMet() ? 0 : 1;
}
