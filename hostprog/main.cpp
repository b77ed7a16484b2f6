// qelhost: loads the cross-highlight plug-in into the stand-in host as the
// host application does, and runs a scenario of selection changes on it.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "harness/EditorWorld.h"
#include "harness/PluginUnderTest.h"
#include "hostprog/DefaultScenario.h"
#include "hostprog/ScenarioParser.h"
#include "hostprog/ScenarioRunner.h"
#include "hostprog/Transcript.h"
#include "loader/PluginLibrary.h"
#include "standin/Journal.h"
#include "standin/StandIn.h"
#include "validator/Validator.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

const int BadInput = 2;

const char* const Usage = R"(usage: qelhost [--trace] [--plugin PATH] [SCENARIO]
       qelhost --validate [--seed N] [--steps N] [--plugin PATH]

Loads the cross-highlight plug-in through the operating system's loader, as
the host application does, and runs a scenario of selection changes on the
stand-in host. After each step it prints the selection and the highlight set
(each element with its insertion count); at the end, the reference balance of
every host object.

  SCENARIO         a scenario file; without one, the built-in default scenario
  --plugin PATH    the plug-in file to load, also as --plugin=PATH (default:
                   the one next to qelhost)
  --trace          also print every host call the plug-in makes in each step
  --print-default  print the built-in default scenario and stop
  -h, --help       print this help and stop
  --               end of the options: what follows is the scenario file

  --validate       instead of a scenario, drive the plug-in with a long random
                   run (selection changes, command switches, a missing editor
                   or set, faults in every host service that can fail, commands
                   made and ended) and compare every host call it makes, the
                   highlight and every reference count after each step with a
                   reference model of the command; the first divergence is
                   shown with a shortened run that still diverges
  --seed N         the run to make, a number (default 1); the same seed makes
                   the same run on every system
  --steps N        how many steps (default 10000)

)";

const char* const ExitStatus = R"(
Exit status: 0 when the plug-in behaved; 1 when it did not: a reference count
is not back where it was, an object made for it is left over, the host caught
a misuse, or a creation gave what it should not (with --validate: the run
diverged from the model); 2 for bad input, reported before any step runs.
)";

struct Options {
  bool help = false;
  bool validate = false;
  std::uint64_t seed = 1;
  long steps = 10000;
  bool haveSeedOrSteps = false;
  bool printDefault = false;
  bool trace = false;
  std::string plugin;
  std::string scenarioPath;
};

void BadUsage(const std::string& message) {
  std::cerr << "qelhost: error: " << message << " (qelhost --help lists the options)\n";
}

bool ParseOptions(const std::vector<std::string>& arguments, Options& options) {
  bool optionsEnded = false;
  bool havePlugin = false;
  bool haveScenario = false;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
      options.help = true;
    } else if (!optionsEnded && argument == "--trace") {
      options.trace = true;
    } else if (!optionsEnded && argument == "--print-default") {
      options.printDefault = true;
    } else if (!optionsEnded && (argument == "--plugin" || argument.rfind("--plugin=", 0) == 0)) {
      std::string value;
      if (argument == "--plugin") {
        if (index + 1 == arguments.size()) {
          BadUsage("--plugin needs the path of a plug-in file");
          return false;
        }
        value = arguments[++index];
      } else {
        value = argument.substr(std::strlen("--plugin="));
      }
      if (value.empty()) {
        BadUsage("--plugin needs the path of a plug-in file");
        return false;
      }
      if (havePlugin) {
        BadUsage("--plugin is given twice");
        return false;
      }
      havePlugin = true;
      options.plugin = value;
    } else if (!optionsEnded && argument == "--validate") {
      options.validate = true;
    } else if (!optionsEnded && (argument == "--seed" || argument == "--steps")) {
      if (index + 1 == arguments.size()) {
        BadUsage(argument + " needs a number");
        return false;
      }
      const std::string& value = arguments[++index];
      const bool digits = !value.empty() && value.size() <= 18 &&
                          value.find_first_not_of("0123456789") == std::string::npos;
      if (!digits || (argument == "--steps" && std::stoll(value) < 1)) {
        BadUsage(argument + " needs a " + (argument == "--steps" ? "positive " : "") +
                 "whole number, not \"" + value + "\"");
        return false;
      }
      if (argument == "--seed") {
        options.seed = std::stoull(value);
      } else {
        options.steps = std::stol(value);
      }
      options.haveSeedOrSteps = true;
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      BadUsage("unknown option \"" + argument + "\"");
      return false;
    } else {
      if (haveScenario) {
        BadUsage("one scenario at a time: \"" + options.scenarioPath + "\" and \"" + argument +
                 "\" are given");
        return false;
      }
      haveScenario = true;
      options.scenarioPath = argument;
    }
  }
  return true;
}

bool ReadFile(const std::string& path, std::string& text, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  char buffer[65536];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text.append(buffer, count);
  }
  const bool failed = std::ferror(file) != 0;
  const int reason = errno;
  std::fclose(file);
  if (failed) {
    error = std::strerror(reason);
    return false;
  }
  return true;
}

// "scenarios/walk.scenario" is "walk"; the name must not depend on where the file lies.
std::string StemOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

int Run(const scenario::Scenario& scenario, const std::string& pluginPath, bool trace) {
  standin::Reset();
  harness::EditorWorld world(scenario.commandNames, scenario.model.elements,
                             scenario::QuotedIfNeeded);
  // Labels count from 1 again, whatever the world's making used.
  standin::Reset();

  if (trace) {
    standin::Journal::Start();
  }
  std::string error;
  const std::unique_ptr<harness::PluginUnderTest> plugin =
      harness::PluginUnderTest::Load(pluginPath, error);
  standin::Journal::Stop();
  const std::vector<std::string> loadCalls = standin::Journal::Take();
  if (!plugin) {
    std::cerr << "qelhost: error: " << error << "\n";
    return BadInput;
  }

  hostprog::Transcript transcript(std::cout);
  transcript.Loaded(scenario.name, StemOf(pluginPath), harness::PluginUnderTest::EntryName);
  transcript.Calls(loadCalls);
  hostprog::ScenarioRunner runner(scenario, world, *plugin, transcript, trace);
  const int status = runner.Run();
  if (status != 0) {
    std::cerr << "qelhost: the plug-in misbehaved: see the end of the transcript\n";
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
  // "\n" stays "\n", so that transcripts compare across systems.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  Options options;
  if (!ParseOptions(arguments, options)) {
    return BadInput;
  }
  if (options.help) {
    std::cout << Usage << scenario::FormatHelp() << ExitStatus;
    return 0;
  }
  if (options.haveSeedOrSteps && !options.validate) {
    BadUsage("--seed and --steps go with --validate");
    return BadInput;
  }
  if (options.validate) {
    if (options.trace || options.printDefault || !options.scenarioPath.empty()) {
      BadUsage("--validate makes its own run: it takes no scenario, --trace or --print-default");
      return BadInput;
    }
    validator::ValidationOptions validation;
    validation.seed = options.seed;
    validation.steps = options.steps;
    validation.pluginPath = options.plugin.empty()
                                ? loader::ExecutableDirectory() + QEL_PLUGIN_FILE_NAME
                                : options.plugin;
    return validator::Validate(validation, std::cout, std::cerr);
  }
  if (options.printDefault) {
    std::cout << hostprog::DefaultScenarioText();
    return 0;
  }

  std::string text;
  std::string source = "default scenario";
  std::string name = "default";
  if (options.scenarioPath.empty()) {
    text = std::string(hostprog::DefaultScenarioText());
  } else {
    std::string error;
    if (!ReadFile(options.scenarioPath, text, error)) {
      std::cerr << "qelhost: error: cannot read scenario \"" << options.scenarioPath
                << "\": " << error << "\n";
      return BadInput;
    }
    source = options.scenarioPath;
    name = StemOf(options.scenarioPath);
  }
  const scenario::ParseResult parsed = scenario::ParseScenario(text, source, name);
  if (parsed.error) {
    std::cerr << parsed.error->Text() << "\n";
    return BadInput;
  }

  const std::string pluginPath = options.plugin.empty()
                                     ? loader::ExecutableDirectory() + QEL_PLUGIN_FILE_NAME
                                     : options.plugin;
  return Run(parsed.scenario, pluginPath, options.trace);
}
