// qelhost: loads the cross-highlight plug-in into the stand-in host as the
// host application does, and runs a scenario of selection changes on it.
#include <csignal>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "harness/EditorWorld.h"
#include "harness/PluginUnderTest.h"
#include "harness/ScenarioParser.h"
#include "hostprog/CheckedOutput.h"
#include "hostprog/ChildProcess.h"
#include "hostprog/DefaultScenario.h"
#include "hostprog/Options.h"
#include "hostprog/ScenarioFile.h"
#include "hostprog/ScenarioRunner.h"
#include "hostprog/Transcript.h"
#include "loader/PluginLibrary.h"
#include "standin/Journal.h"
#include "standin/StandIn.h"
#include "validator/Validator.h"

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

using hostprog::BadInput;

void BadUsage(const std::string& message) {
  std::cerr << "qelhost: error: " << message << " (qelhost --help lists the options)\n";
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
  if (trace) {
    standin::Journal::Start();
  }
  std::string error;
  hostprog::ReportPhase("while loading the plug-in");
  std::unique_ptr<harness::PluginUnderTest> plugin =
      harness::PluginUnderTest::Load(pluginPath, error);
  standin::Journal::Stop();
  const std::vector<std::string> loadCalls = standin::Journal::Take();
  if (!plugin) {
    std::cerr << "qelhost: error: " << error << "\n";
    return BadInput;
  }
  // Made on the framework the plug-in loaded onto, before any of its code runs.
  harness::EditorWorld world(scenario.commandNames, scenario.model.elements,
                             scenario::QuotedIfNeeded);
  // Labels count from 1 again, whatever the world's making used.
  standin::Reset();

  hostprog::Transcript transcript(std::cout);
  transcript.Loaded(scenario.name, StemOf(pluginPath), harness::PluginUnderTest::EntryName);
  transcript.Calls(loadCalls);
  hostprog::ScenarioRunner runner(scenario, world, *plugin, transcript, trace);
  const int status = runner.Run();
  // Unloading runs the plug-in's own teardown.
  hostprog::ReportPhase("in teardown, after the last step");
  plugin.reset();
  if (status != 0) {
    std::cerr << "qelhost: the plug-in misbehaved: see the end of the transcript\n";
  }
  return status;
}

std::string PluginPathOf(const hostprog::Options& options) {
  return options.plugin ? *options.plugin : loader::ExecutableDirectory() + QEL_PLUGIN_FILE_NAME;
}

// A scenario run or a validation in this process.
int RunHere(const hostprog::Options& options) {
  // In a child, this first report also opens the pipe and guards the child.
  hostprog::ReportPhase(hostprog::StartingPhase);
  if (options.validate) {
    validator::ValidationOptions validation;
    validation.seed = options.seed.value_or(1);
    validation.steps = static_cast<long>(options.steps.value_or(10000));
    validation.pluginPath = PluginPathOf(options);
    hostprog::ReportPhase("during the validation run");
    return validator::Validate(validation, std::cout, std::cerr);
  }
  std::string text;
  std::string source = "default scenario";
  std::string name = "default";
  if (!options.scenarioPath) {
    text = std::string(hostprog::DefaultScenarioText());
  } else {
    std::string error;
    if (!hostprog::ReadScenarioFile(*options.scenarioPath, text, error)) {
      std::cerr << "qelhost: error: cannot read scenario \"" << *options.scenarioPath
                << "\": " << error << "\n";
      return BadInput;
    }
    source = *options.scenarioPath;
    name = StemOf(*options.scenarioPath);
  }
  const scenario::ParseResult parsed = scenario::ParseScenario(text, source, name);
  if (parsed.error) {
    std::cerr << parsed.error->Text() << "\n";
    return BadInput;
  }
  return Run(parsed.scenario, PluginPathOf(options), options.trace);
}

// The same run in a child process; a child that dies is reported here.
int RunIsolated(const std::vector<std::string>& arguments) {
  hostprog::ChildOutcome outcome;
  std::string error;
  if (!hostprog::RunInChild(arguments, outcome, error)) {
    std::cerr << "qelhost: error: " << error << " (--in-process runs without one)\n";
    return hostprog::PluginDied;
  }
  if (outcome.finished) {
    return outcome.exitStatus;
  }
  std::cout.flush();
  std::cerr << "qelhost: error: the plug-in's process died " << outcome.phase << ": "
            << outcome.ending << "\n";
  return hostprog::PluginDied;
}

int Main(const std::vector<std::string>& arguments) {
  hostprog::Options options;
  const std::string problem = hostprog::ParseOptions(arguments, options);
  if (!problem.empty()) {
    BadUsage(problem);
    return BadInput;
  }
  if (options.help) {
    std::cout << hostprog::UsageText() << scenario::FormatHelp()
              << hostprog::LimitsAndExitStatusText();
    return 0;
  }
  if (options.printDefault) {
    std::cout << hostprog::DefaultScenarioText();
    return 0;
  }
  // Nothing is read or loaded before the child, so that every check is made
  // where the plug-in runs, whichever way it runs.
  return options.inProcess ? RunHere(options) : RunIsolated(arguments);
}

#if !defined(_WIN32)
// A standard stream that is closed gets a descriptor that refuses writes, so
// that writes to it fail instead of landing in a file or pipe opened later.
void HoldClosedStreams() {
  for (int descriptor : {STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(descriptor, F_GETFD) < 0) {
      const int held = open("/dev/null", O_RDONLY);
      if (held >= 0 && held != descriptor) {
        dup2(held, descriptor);
        close(held);
      }
    }
  }
}
#endif

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
  // "\n" stays "\n", so that transcripts compare across systems.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#else
  HoldClosedStreams();
  // A closed pipe is a write error to report, not a signal that ends the program.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  hostprog::CheckedOutput out(1);
  hostprog::CheckedOutput err(2);
  std::streambuf* const originalOut = std::cout.rdbuf(&out);
  std::streambuf* const originalErr = std::cerr.rdbuf(&err);

  int status = Main(std::vector<std::string>(argv + 1, argv + argc));
  std::cout.flush();
  if (out.Error() != 0) {
    std::cerr << "qelhost: error: cannot write to standard output: " << std::strerror(out.Error())
              << "\n";
    status = hostprog::OutputFailed;
  }
  std::cerr.flush();
  if (err.Error() != 0) {
    status = hostprog::OutputFailed;
  }
  std::cout.rdbuf(originalOut);
  std::cerr.rdbuf(originalErr);
  hostprog::ReportFinished();
  return status;
}
