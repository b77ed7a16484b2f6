/*
 * Turns the words of a command line into Options, and Options back into the words for a child
 * process. ParseOptions lets CLI11 split the words, then walks the options in the order given:
 * Store checks and keeps each value by its row in Syntaxes, and CheckCombination judges the whole
 * set at the end. A problem travels as message text, with an empty string for success, and the
 * first one found ends the work, so Options may be partly filled when a message comes back. The
 * help texts take their bounds from the same limits constants that the table checks against.
 */
#include "hostprog/Options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <utility>

#include "hostprog/Limits.h"

namespace hostprog {
namespace {

// Decides both how ParseOptions registers an option with CLI11 and how Store reads what came with
// it.
enum class Takes { Nothing, Path, Number };

struct OptionSyntax {
  // CLI11's names for it; the long one is the one messages use.
  const char* names;
  // Also the key that FlagOf and Store compare with to find the field of Options, so a new
  // spelling has to change there too.
  const char* name;
  Takes takes;
  // For a number, the range it must be in.
  std::uint64_t lowest;
  // Both ends are allowed values. Only rows that take a Number have their range read.
  std::uint64_t highest;
};

// A new row needs its own branch as well: a flag that FlagOf does not name lands in `validate`,
// and a number that Store does not name lands in `timeLimit`.
const OptionSyntax Syntaxes[] = {
    {"-h,--help", "--help", Takes::Nothing, 0, 0},
    {"--version", "--version", Takes::Nothing, 0, 0},
    {"--trace", "--trace", Takes::Nothing, 0, 0},
    {"--print-default", "--print-default", Takes::Nothing, 0, 0},
    {"--in-process", "--in-process", Takes::Nothing, 0, 0},
    {"--validate", "--validate", Takes::Nothing, 0, 0},
    {"--plugin", "--plugin", Takes::Path, 0, 0},
    {"--junit", "--junit", Takes::Path, 0, 0},
    {"--core-files", "--core-files", Takes::Nothing, 0, 0},
    {"--seed", "--seed", Takes::Number, 0, std::numeric_limits<std::uint64_t>::max()},
    {"--steps", "--steps", Takes::Number, 1, limits::ValidationSteps},
    {"--time-limit", "--time-limit", Takes::Number, 1, limits::TimeLimitSeconds},
    {"--memory-limit", "--memory-limit", Takes::Number, limits::LeastMemoryLimitMiB,
     limits::MemoryLimitMiB},
};

// What CLI11 records for a flag given without a value.
const std::string FlagGiven = "true";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Meant for options that take a value. For --seed it gives "--seed needs a whole number from 0 to
// 18446744073709551615".
std::string NeedsValue(const OptionSyntax& syntax) {
  if (syntax.takes == Takes::Path) {
    // The name is made a std::string because == on two const char* would compare addresses, not
    // text.
    return std::string(syntax.name) + (std::string(syntax.name) == "--junit"
                                           ? " needs the path of the report to write"
                                           : " needs the path of a plug-in file");
  }
  return std::string(syntax.name) + " needs a whole number from " + std::to_string(syntax.lowest) +
         " to " + std::to_string(syntax.highest);
}

// Gives a reference so that Store can set the field through it. The last return catches every name
// not tested above, so a new flag needs its test before it.
bool& FlagOf(const std::string& name, Options& options) {
  if (name == "--help") {
    return options.help;
  }
  if (name == "--version") {
    return options.version;
  }
  if (name == "--trace") {
    return options.trace;
  }
  if (name == "--print-default") {
    return options.printDefault;
  }
  if (name == "--in-process") {
    return options.inProcess;
  }
  if (name == "--core-files") {
    return options.coreFiles;
  }
  return options.validate;
}

// Stores the value of one option as CLI11 read it (empty when it had none);
// empty or the message for it.
std::string Store(const OptionSyntax& syntax, const std::string& value, Options& options) {
  const std::string name = syntax.name;
  if (syntax.takes == Takes::Nothing) {
    // "--trace=true" means "--trace" to CLI11, and to qelhost as well.
    if (value != FlagGiven) {
      // "--trace=false" ends here too: a flag can only be switched on, by naming it.
      return name + " takes no value";
    }
    FlagOf(name, options) = true;
    return {};
  }
  if (value.empty()) {
    // The option stood without a value, which its registration with expected(0, 1) lets through to
    // this point.
    return NeedsValue(syntax);
  }
  if (syntax.takes == Takes::Path) {
    (name == "--junit" ? options.junit : options.plugin) = value;
    return {};
  }
  std::uint64_t number = 0;
  // ParseWhole has to come first, since `number` means something only when it succeeds. "--steps
  // 0" parses, but 0 is below the lowest value 1, so the message ends in: not "0".
  if (!ParseWhole(value, number) || number < syntax.lowest || number > syntax.highest) {
    return NeedsValue(syntax) + ", not " + Quoted(value);
  }
  (name == "--seed"           ? options.seed
   : name == "--steps"        ? options.steps
   : name == "--memory-limit" ? options.memoryLimit
                              : options.timeLimit) = number;
  return {};
}

// The options that go together, once each is known to be well formed.
std::string CheckCombination(const Options& options) {
  // Help and version win over any mismatch: "--help --seed 5" passes, while "--seed 5" alone is
  // refused below. A malformed value is refused even beside --help, because Store has run by then.
  if (options.help || options.version) {
    return {};
  }
  // The test is whether the option was given, not its number, so "--seed 0" without --validate is
  // refused as well.
  if ((options.seed || options.steps) && !options.validate) {
    return "--seed and --steps go with --validate";
  }
  if (options.validate && (options.trace || options.printDefault || options.scenarioPath)) {
    return "--validate makes its own run: it takes no scenario, --trace or --print-default";
  }
  // This and the next two checks also bind ChildArguments: the child is started with --in-process,
  // so it would refuse its command line if any of these three options were passed on.
  if (options.timeLimit && options.inProcess) {
    return "--time-limit is kept by qelhost over its child: --in-process runs without one";
  }
  if (options.memoryLimit && options.inProcess) {
    return "--memory-limit is set on qelhost's child: --in-process runs without one";
  }
  if (options.coreFiles && options.inProcess) {
    return "--core-files is for qelhost's child: --in-process leaves the limits as they are";
  }
  if (options.junit && (options.printDefault || options.junit->empty())) {
    return options.printDefault ? "--print-default makes no run to report: it takes no --junit"
                                : "the path of the JUnit report is empty";
  }
  if (options.printDefault && options.scenarioPath) {
    return "--print-default prints the built-in scenario: it takes no scenario file";
  }
  // An empty word after "--" still counts as a scenario given, so the optional is set and holds an
  // empty string.
  if (options.scenarioPath && options.scenarioPath->empty()) {
    return "the scenario path is empty";
  }
  return {};
}

}  // namespace

// Leading zeros are fine: "007" gives 7. On failure `value` may hold the digits read so far, or be
// untouched for empty text, so look at the result before using it.
bool ParseWhole(const std::string& text, std::uint64_t& value) {
  if (text.empty()) {
    return false;
  }
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, as unsigned arithmetic would wrap silently. With
    // 1844674407370955161 read so far, a next digit 5 just fits, since (max - 5) / 10 is that same
    // number; for a 6 the bound drops to 1844674407370955160 and the text is refused.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      return false;
    }
    value = value * 10 + digit;
  }
  return true;
}

// The result must pass ParseOptions again in the child. The time limit, the memory limit,
// --core-files and --junit are left out, so the parent has to see to them itself.
std::vector<std::string> ChildArguments(const Options& options) {
  std::vector<std::string> arguments = {"--in-process"};
  for (const auto& [flag, name] :
       {std::pair{options.trace, "--trace"}, std::pair{options.validate, "--validate"}}) {
    if (flag) {
      arguments.push_back(name);
    }
  }
  if (options.seed) {
    arguments.push_back("--seed=" + std::to_string(*options.seed));
  }
  if (options.steps) {
    arguments.push_back("--steps=" + std::to_string(*options.steps));
  }
  if (options.plugin) {
    // One word with "=" keeps a path that begins with "-" from being read as an option of its own.
    arguments.push_back("--plugin=" + *options.plugin);
  }
  if (options.scenarioPath) {
    // ParseOptions takes the words after "--" as they stand, so a scenario file named "--trace"
    // still arrives as a file.
    arguments.push_back("--");
    arguments.push_back(*options.scenarioPath);
  }
  return arguments;
}

// CLI11 reads the words before "--": both forms of a value, the scenario
// among the options. It takes every option as often as it is given, and each
// value as a string, so that what is wrong is said in qelhost's words, in
// the order the command line gives it. The words after "--" are split off
// here: CLI11 takes a "--" just after an option's value as the end of that
// value alone, and would read what follows as options.
std::string ParseOptions(const std::vector<std::string>& arguments, Options& options) {
  // Windows' own way to ask a program for its help, alone on the line.
  if (arguments == std::vector<std::string>{"/?"}) {
    options.help = true;
    return {};
  }
  CLI::App app;
  // Without arguments this removes CLI11's built-in help flag, which would clash with the
  // "-h,--help" of the table and leave parse by an exception.
  app.set_help_flag();
  // Unknown options are collected in remaining() instead of making parse throw, so that the
  // message below can name the first one.
  app.allow_extras();
  // On Windows CLI11 would take an absolute path such as "/tmp/a" for an option.
  app.allow_windows_style_options(false);
  // Options copy these defaults when they are added, so this must come before the loop. TakeAll
  // keeps repeated options from being an error in parse; the count of occurrences below finds
  // them.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  // Leads from CLI11's option back to its row. The app owns the options and the table is static,
  // so both pointers hold for the whole call.
  std::map<const CLI::Option*, const OptionSyntax*> syntaxOf;
  for (const OptionSyntax& syntax : Syntaxes) {
    // A minimum of 0 lets "--seed" stand without a value, so that Store can say what it needs.
    CLI::Option* option = syntax.takes == Takes::Nothing
                              ? app.add_flag(syntax.names)
                              : app.add_option(syntax.names)->expected(0, 1);
    syntaxOf[option] = &syntax;
  }
  // Takes any number of words, so that a second scenario reaches the message that names both.
  const CLI::Option* scenario = app.add_option("scenario")
                                    ->expected(0, CLI::detail::expected_max_vector_size)
                                    ->allow_extra_args();
  // Only the first "--" divides the line; a later one counts as a scenario word like the rest.
  const auto endOfOptions = std::find(arguments.begin(), arguments.end(), "--");
  // CLI11's parse for a vector expects the words last first. For --trace a -- b this gives a,
  // --trace, and b is added to the scenarios further down.
  std::vector<std::string> reversed(std::make_reverse_iterator(endOfOptions), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    return error.what();
  }
  // Comes before the walk below, so an unknown option is reported ahead of a bad value, wherever
  // the two stand on the line.
  if (!app.remaining().empty()) {
    return "unknown option " + Quoted(app.remaining().front());
  }
  std::vector<std::string> scenarios;
  std::map<const CLI::Option*, std::size_t> given;
  // An option appears here once for each time it was given. For "a --trace b" the order is
  // scenario, --trace, scenario, and the counter picks results 0 and 1 for the two scenarios.
  for (const CLI::Option* option : app.parse_order()) {
    const std::size_t occurrence = given[option]++;
    if (option == scenario) {
      scenarios.push_back(option->results()[occurrence]);
      continue;
    }
    const OptionSyntax& syntax = *syntaxOf.at(option);
    // Checked before Store, so the second value is never looked at: "--seed 1 --seed x" is said to
    // be given twice, with no word about x.
    if (occurrence > 0) {
      return std::string(syntax.name) + " is given twice";
    }
    const std::string problem = Store(syntax, option->results().front(), options);
    if (!problem.empty()) {
      return problem;
    }
  }
  // The guard matters: without a "--" there is nothing to step over, and endOfOptions + 1 would
  // lie past the end.
  if (endOfOptions != arguments.end()) {
    scenarios.insert(scenarios.end(), endOfOptions + 1, arguments.end());
  }
  // Scenarios from both sides of "--" count together, so "a -- b" is refused. With three or more,
  // the message names the first two.
  if (scenarios.size() > 1) {
    return "one scenario at a time: " + Quoted(scenarios[0]) + " and " + Quoted(scenarios[1]) +
           " are given";
  }
  if (!scenarios.empty()) {
    options.scenarioPath = scenarios.front();
  }
  // Runs last because it needs the whole set: "--seed 5 --validate" is as good as the other way
  // round.
  return CheckCombination(options);
}

}  // namespace hostprog

namespace hostprog {

// The raw string is cut wherever a bound from limits goes in, so those numbers follow the
// constants. The defaults of --seed and --steps are typed into the text and have to be kept up by
// hand.
std::string UsageText() {
  using std::to_string;
  return R"(usage: qelhost [--trace] [--plugin PATH] [--time-limit SECONDS] [--memory-limit MIB]
               [--junit FILE] [--core-files] [SCENARIO]
       qelhost --validate [--seed N] [--steps N] [--plugin PATH] [--time-limit SECONDS]
               [--memory-limit MIB] [--junit FILE] [--core-files]
       qelhost --in-process [--trace | --validate ...] [--plugin PATH] [--junit FILE]
               [SCENARIO]
       qelhost --print-default | --version | --help

Loads the cross-highlight plug-in through the operating system's loader, as
the host application does, and runs a scenario of selection changes on the
stand-in host. After each step it prints the selection and the highlight set
(each element with its insertion count); at the end, the reference balance of
every host object. The plug-in runs in a child process of qelhost, so that a
plug-in or loader that dies or hangs is reported, with where; the child never
outlives qelhost. The transcript comes from the child on a channel of its
own: what the plug-in writes to standard output or standard error is shown
apart, on standard error, with the step it came in, and counts as misbehaving.

  SCENARIO         a scenario file; without one, the built-in default scenario
  --plugin PATH    the plug-in file to load (default: the one next to qelhost)
  --trace          also print every host call the plug-in makes in each step
  --time-limit SECONDS
                   the longest the plug-in may take to load, for one step or
                   for the teardown (in a validation: between two signs of
                   progress), from 1 to )" +
         to_string(limits::TimeLimitSeconds) + R"( (default )" +
         to_string(limits::DefaultTimeLimitSeconds) + R"(), counted by the clock;
                   past it qelhost stops the child and says which phase did
                   not return
  --memory-limit MIB
                   the most memory the plug-in's process may take, in MiB,
                   from )" +
         to_string(limits::LeastMemoryLimitMiB) + " to " + to_string(limits::MemoryLimitMiB) +
         R"( (default )" + to_string(limits::DefaultMemoryLimitMiB) + R"(): its address space on
                   Linux, its committed memory on Windows; an allocation past
                   it fails, and qelhost says so
  --junit FILE     once the run has ended, write a JUnit report of it to FILE:
                   a test case for loading, for each step and for the end of
                   the run (a validation: one for its seed), each failure with
                   qelhost's words; a report left from before is removed first,
                   so that none means the run did not end
  --core-files     let the plug-in's process leave a core file where the
                   system puts one, which qelhost otherwise forbids it; said
                   on standard error
  --in-process     run the plug-in in this process, not in a child: for a
                   debugger; a plug-in that dies then takes qelhost with it,
                   and there is no time limit
  --print-default  print the built-in default scenario and stop
  --version        print qelhost's version and stop
  -h, --help, /?   print this help and stop
  --               end of the options: what follows is the scenario file

  --validate       instead of a scenario, drive the plug-in with a long random
                   run (selection changes, command switches, a missing editor
                   or set, faults in every host service that can fail, commands
                   made and ended) and compare every host call it makes, the
                   highlight and every reference count after each step with a
                   reference model of the command; the first divergence is
                   shown with a shortened run that still diverges, printed
                   as a scenario file that qelhost runs as it stands. While
                   standard error is a terminal, a line there shows the steps
                   done, of how many, the rate and the seed
  --seed N         the run to make, a number from 0 to 18446744073709551615
                   (default 1); the same seed makes the same run everywhere
  --steps N        how many steps, from 1 to )" +
         to_string(limits::ValidationSteps) + R"( (default 10000)

An option with a value takes it as "--name VALUE" or "--name=VALUE"; each
option is given once at most.

)";
}

// Starts with a line break to stand apart from the text printed before it. The statuses 0 to 5 are
// typed out here and must match the constants in Options.h.
std::string LimitsAndExitStatusText() {
  using std::to_string;
  return "\nLimits: a scenario file of at most " + to_string(limits::ScenarioBytes) +
         " bytes, a line of at most " + to_string(limits::LineBytes) + " bytes;\nat most " +
         to_string(limits::Elements) + " elements, " + to_string(limits::Steps) + " steps and " +
         to_string(limits::Commands) + R"( cross-highlight commands made.
A scenario must be a regular file; the plug-in a regular, readable x86-64
shared library of this system's format. A byte-order mark may start a file.

Exit status: 0 when the plug-in behaved; 1 when it did not: a reference count
is not back where it was, an object made for it is left over, the host caught
a misuse, a creation gave what it should not, it wrote to standard output,
standard error or qelhost's own channel, left a process running when a phase
ended, sent qelhost a signal or ran out of memory (with --validate: also when
the run diverged from the model); 2 for bad input, reported before any step
runs; 3
when the plug-in or the loader died (a signal or an exception) or ended its
process before the run was done, reported with the phase (loading, a step,
teardown) after the transcript up to there; 4 when the output could not be
written (a full disk, a closed stream, a broken pipe, the --junit report); 5
when the plug-in did not return within the time limit, reported the same way.
Stopped by SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2 or SIGALRM from
outside the run, qelhost ends the plug-in's process first, says so, and then
ends by the same signal. The last line on standard error is qelhost's verdict,
"qelhost: verdict: ..." with the exit status: a run that ends without it did
not end by qelhost's hand.
)";
}

}  // namespace hostprog
