// qelhost: loads the cross-highlight plug-in into the stand-in host as the
// host application does, and runs a scenario of selection changes on it.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QELVersion.h"
#include "harness/PluginRun.h"
#include "harness/PluginUnderTest.h"
#include "harness/ScenarioParser.h"
#include "harness/TextEscape.h"
#include "hostprog/AddressSanitizer.h"
#include "hostprog/CheckedOutput.h"
#include "hostprog/DefaultScenario.h"
#include "hostprog/JUnitReport.h"
#include "hostprog/Limits.h"
#include "hostprog/Options.h"
#include "hostprog/ScenarioFile.h"
#include "hostprog/ScenarioRunner.h"
#include "hostprog/Transcript.h"
#include "hostprog/Verdict.h"
#include "hostprog/child/ChildProcess.h"
#include "hostprog/child/Reports.h"
#include "validator/Validator.h"

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

using hostprog::BadInput;

// What --junit reports: the run, once it is known, and the phase it is in.
struct ReportedRun {
  std::optional<std::string> path;
  std::optional<hostprog::JUnitReport> report;
  std::function<std::size_t()> phase;
  std::size_t reached = 0;
};

const std::uint64_t DefaultSeed = 1;
const std::uint64_t DefaultValidationSteps = 10000;

void BadUsage(std::ostream& err, const std::string& message) {
  err << "qelhost: error: " << message << " (qelhost --help lists the options)\n";
}

// "scenarios/walk.scenario" is "walk"; the name must not depend on where the file lies.
std::string StemOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The scenario the options name, or the built-in default, read and checked
// whole; false once the problem is said on `err`.
bool ReadScenario(const hostprog::Options& options, std::ostream& err, scenario::Scenario& result) {
  std::string text;
  std::string source = "default scenario";
  std::string name = "default";
  if (!options.scenarioPath) {
    text = std::string(hostprog::DefaultScenarioText());
  } else {
    std::string error;
    if (!hostprog::ReadScenarioFile(*options.scenarioPath, text, error)) {
      err << "qelhost: error: cannot read scenario \"" << *options.scenarioPath << "\": " << error
          << "\n";
      return false;
    }
    source = *options.scenarioPath;
    name = StemOf(*options.scenarioPath);
  }
  scenario::ParseResult parsed = scenario::ParseRunnableScenario(text, source, name);
  if (parsed.error) {
    err << parsed.error->Text() << "\n";
    return false;
  }
  result = std::move(parsed.scenario);
  return true;
}

int Run(const scenario::Scenario& scenario, const std::string& pluginPath, bool trace,
        std::ostream& out, std::ostream& err) {
  harness::RunSetUp setUp;
  setUp.pluginPath = pluginPath;
  setUp.commands = scenario.commandNames;
  setUp.commandLabel = scenario::QuotedIfNeeded;
  setUp.journalLoad = trace;
  setUp.journalSteps = trace;
  std::string error;
  hostprog::child::ReportLoading();
  std::unique_ptr<harness::PluginRun> run = harness::PluginRun::Start(scenario.model, setUp, error);
  if (!run) {
    err << "qelhost: error: " << error << "\n";
    return BadInput;
  }

  hostprog::Transcript transcript(out);
  transcript.Loaded(scenario.name, StemOf(pluginPath), harness::PluginUnderTest::EntryName);
  transcript.Calls(run->LoadCalls());
  const int status = hostprog::ScenarioRunner(scenario, *run, transcript).Run();
  // Unloading runs the plug-in's own teardown.
  hostprog::child::ReportTeardown();
  run.reset();
  if (status != 0) {
    err << "qelhost: the plug-in misbehaved: see the end of the transcript\n";
  }
  return status;
}

std::string PluginPathOf(const hostprog::Options& options) {
  return options.plugin ? *options.plugin : harness::PluginUnderTest::DefaultPath();
}

// A scenario run or a validation in this process.
int RunHere(const hostprog::Options& options, std::ostream& out, std::ostream& err,
            ReportedRun& reported) {
  if (options.validate) {
    validator::ValidationOptions validation;
    validation.seed = options.seed.value_or(DefaultSeed);
    validation.steps = static_cast<long>(options.steps.value_or(DefaultValidationSteps));
    validation.pluginPath = PluginPathOf(options);
    const auto total = static_cast<std::uint64_t>(validation.steps);
    validation.onStep = [total](std::uint64_t done) {
      hostprog::child::ReportProgress(done, total);
    };
    validation.onShortening = [](int runs) { hostprog::child::ReportShortening(runs); };
    hostprog::child::ReportValidation();
    reported.report = hostprog::JUnitReport::ForValidation(validation.seed, total);
    return validator::Validate(validation, out, err);
  }
  scenario::Scenario scenario;
  if (!ReadScenario(options, err, scenario)) {
    return BadInput;
  }
  std::vector<std::string> steps;
  for (const scenario::Step& step : scenario.steps) {
    steps.push_back(text::EscapedForTranscript(step.text));
  }
  reported.report = hostprog::JUnitReport::ForScenario(scenario.name, std::move(steps));
  // Said without a child, the run's words name their phases themselves.
  reported.reached = reported.report->EndPhase();
  return Run(scenario, PluginPathOf(options), options.trace, out, err);
}

// AddressSanitizer reserves terabytes of address space for its shadow at
// start, which a limit on the address space would refuse: its builds set none.
std::uint64_t MemoryLimitOf(const hostprog::Options& options) {
  return hostprog::AddressSanitizer ? 0
                                    : options.memoryLimit.value_or(limits::DefaultMemoryLimitMiB);
}

// The same run in a child process, watched from here. The scenario is read
// here too, for the phases to expect of the child.
int RunIsolated(const hostprog::Options& options, std::ostream& out, std::ostream& err,
                int& endBySignal, ReportedRun& reported) {
  hostprog::ExpectedRun expected;
  if (options.validate) {
    expected.validation = true;
    expected.validationSteps = options.steps.value_or(DefaultValidationSteps);
    expected.seed = options.seed.value_or(DefaultSeed);
    reported.report = hostprog::JUnitReport::ForValidation(expected.seed, expected.validationSteps);
  } else {
    scenario::Scenario scenario;
    if (!ReadScenario(options, err, scenario)) {
      return BadInput;
    }
    for (const scenario::Step& step : scenario.steps) {
      expected.steps.push_back(text::EscapedForTranscript(step.text));
    }
    reported.report = hostprog::JUnitReport::ForScenario(scenario.name, expected.steps);
  }
  const std::uint64_t memoryLimit = MemoryLimitOf(options);
  expected.memoryLimitMiB = memoryLimit;
  const auto timeLimit = options.timeLimit.value_or(limits::DefaultTimeLimitSeconds);
  hostprog::ChildMonitor monitor(std::move(expected), out, err, hostprog::StandardErrorIsTerminal(),
                                 std::chrono::seconds(timeLimit));
  reported.phase = [&monitor] { return monitor.PhaseNumber(); };
  if (options.coreFiles) {
    err << "qelhost: note: the plug-in's process may leave a core file (--core-files)\n";
  }
  hostprog::ChildRun run;
  std::string error;
  std::vector<std::string> readable = {PluginPathOf(options)};
  if (options.scenarioPath) {
    readable.push_back(*options.scenarioPath);
  }
  const bool started = hostprog::RunInChild(hostprog::ChildArguments(options), memoryLimit,
                                            options.coreFiles, readable, monitor, run, error);
  reported.reached = monitor.PhaseNumber();
  reported.phase = nullptr;
  if (!started) {
    err << "qelhost: error: " << error << " (--in-process runs without one)\n";
    return hostprog::PluginDied;
  }
  endBySignal = run.endBySignal;
  return run.status;
}

// `verdictDue`: whether the run ends with qelhost's verdict, which help, the version and
// the default scenario's text, written to standard output, do not.
int Main(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
         int& endBySignal, bool& verdictDue, ReportedRun& reported) {
  hostprog::Options options;
  const std::string problem = hostprog::ParseOptions(arguments, options);
  verdictDue = true;
  if (!problem.empty()) {
    BadUsage(err, problem);
    return BadInput;
  }
  verdictDue = !options.help && !options.version && !options.printDefault;
  reported.path = options.junit;
  // A report from an earlier run would say this one ended.
  if (reported.path) {
    std::remove(reported.path->c_str());
  }
  if (options.help) {
    out << hostprog::UsageText() << scenario::FormatHelp() << hostprog::LimitsAndExitStatusText();
    return 0;
  }
  if (options.version) {
    out << "qelhost " << qel::Version << "\n";
    return 0;
  }
  if (options.printDefault) {
    out << hostprog::DefaultScenarioText();
    return 0;
  }
  return options.inProcess ? RunHere(options, out, err, reported)
                           : RunIsolated(options, out, err, endBySignal, reported);
}

#if !defined(_WIN32)
// A standard stream that is closed gets a descriptor that refuses writes (and
// gives nothing to read), so that writes to it fail instead of landing in a
// file or pipe opened later, and no pipe opened later takes its number.
void HoldClosedStreams() {
  for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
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
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  int endBySignal = 0;
  bool verdictDue = false;
  // qelhost's child: what qelhost says goes on the channel, and the standard
  // streams are left to the plug-in.
  if (!arguments.empty() && arguments.front() == "--in-process" && hostprog::child::Start()) {
    ReportedRun unreported;
    const int status = Main(arguments, hostprog::child::Output(), hostprog::child::Errors(),
                            endBySignal, verdictDue, unreported);
    hostprog::child::ReportFinished(status);
    return status;
  }

  hostprog::CheckedOutput out(1);
  hostprog::CheckedOutput err(2);
  std::streambuf* const originalOut = std::cout.rdbuf(&out);
  // qelhost's words, each with the phase it was said in, for --junit.
  ReportedRun reported;
  std::vector<std::pair<std::string, std::size_t>> said;
  hostprog::LineTee recorded(&err, [&](std::string_view line) {
    // Kept only for a report that asks for them.
    if (reported.path && said.size() < 100000) {
      said.emplace_back(line, reported.phase ? reported.phase() : 0);
    }
  });
  std::streambuf* const originalErr = std::cerr.rdbuf(&recorded);
  int status = Main(arguments, std::cout, std::cerr, endBySignal, verdictDue, reported);
  std::cout.flush();
  if (out.Error() != 0) {
    std::cerr << "qelhost: error: cannot write to standard output: " << std::strerror(out.Error())
              << "\n";
    status = hostprog::OutputFailed;
  }
  // The report once everything else is said, the verdict last: a report
  // and a verdict both mean that the run ended.
  if (reported.path) {
    if (!reported.report) {
      reported.report = hostprog::JUnitReport::ForScenario("", {});
    }
    for (const auto& [line, phase] : said) {
      reported.report->Line(line, phase);
    }
    const int final = endBySignal != 0 ? 128 + endBySignal : status;
    std::string verdict = hostprog::VerdictLine(final, endBySignal);
    verdict.pop_back();
    const std::string problem = hostprog::WriteWhole(
        *reported.path, reported.report->Xml(final, reported.reached, verdict));
    if (!problem.empty()) {
      std::cerr << "qelhost: error: the JUnit report: " << problem << "\n";
      status = hostprog::OutputFailed;
    }
  }
  if (verdictDue) {
    std::cerr << hostprog::VerdictLine(endBySignal != 0 ? 128 + endBySignal : status, endBySignal);
  }
  std::cerr.flush();
  if (err.Error() != 0) {
    status = hostprog::OutputFailed;
  }
  std::cout.rdbuf(originalOut);
  std::cerr.rdbuf(originalErr);
  if (endBySignal != 0) {
    hostprog::EndBySignal(endBySignal);
  }
  return status;
}
