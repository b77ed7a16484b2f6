// The results page of a run of scripts/bench.sh, from what its runs left in
// their folder (RunRecord.h): the timed programs' tables judged again from
// their JSON reports, the memory programs' own tables, qelhost's runs, the
// callgrind counts of the measured plug-in, of every variant (the proof that
// the targets catch a slower command) and of event delivery, each judged;
// the plot of the scaling; and the verdict of the whole run. Printed, and
// with --page written to FILE under a title; exit status 1 when a target is
// not met or a variant not caught, 2 when a run failed or left nothing to read.
//
// usage: speed_report --runs FOLDER --measured FILE_NAME [--variants FILE]
//        [--build FOLDER] [--pinned CPUS] [--page FILE --picture FILE]
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BenchmarkResults.h"
#include "BenchmarkSizes.h"
#include "ChildRun.h"
#include "CommandsGrowth.h"
#include "InstructionTables.h"
#include "ProgramOptions.h"
#include "RunRecord.h"
#include "ScalingData.h"
#include "SummaryTables.h"
#include "VariantsProof.h"
#include "Verdicts.h"

namespace {

// An empty string means the option was not given. main insists on `runs` and `measured`, and takes
// `page` and `picture` only together.
struct Options {
  std::string runs;
  std::string measured;
  std::string variants;
  std::string build = "build/bench";
  std::string pinned;
  std::string page;
  std::string picture;
};

// What a run that cannot be read leaves: the report stops with status 2.
struct Unreadable {
  std::string what;
};

// Writes the sections in order to a stream it borrows and gathers one verdict over all of them. A
// missed target is printed and the page goes on; a run that cannot be read throws Unreadable out
// of Write, with the sections so far already in the stream.
class Page {
 public:
  Page(std::FILE* out, Options options) : out_(out), options_(std::move(options)) {}

  void Write();
  bool AllMet() const { return allMet_; }

 private:
  // Printing the line and failing the whole run go together: use Say for text that is not a missed
  // target.
  void Note(const std::string& line) {
    allMet_ = false;
    std::fprintf(out_, "%s\n", line.c_str());
  }
  void Say(const std::string& text) { std::fputs(text.c_str(), out_); }
  // The name may hold a folder, as "callgrind/delivery" does, since it is only joined to the
  // folder of runs. What comes back always has a recorded status, so callers need not test `ran`.
  bench::RunRecord Record(const std::string& name) const {
    bench::RunRecord record = bench::ReadRunRecord(options_.runs, name);
    if (!record.ran) {
      throw Unreadable{name + " did not run: " + options_.runs + "/" + name + ".status is missing"};
    }
    return record;
  }
  // Only makes the exception: the caller throws it, or, as Count does, takes its text and adds to
  // it.
  static Unreadable Failed(const bench::RunRecord& record) {
    return {record.name + " failed with exit status " + std::to_string(record.status) + ":\n" +
            bench::TextOf(record.err)};
  }
  // "plugin.so" gives "plugin", the name of its folder under callgrind/. A name without ".so" is
  // kept whole, because substr takes the npos of a failed search as "to the end".
  std::string MeasuredStem() const {
    return options_.measured.substr(0, options_.measured.rfind(".so"));
  }

  void Header();
  void TimedProgram(const std::string& name, const std::string& heading, bool measuresScaling);
  void OwnTable(const std::string& name);
  void LargeModel();
  void ManyCommands();
  // False when valgrind was not there to count.
  bool Count(const std::string& name, const std::string& pluginObject, bool delivery,
             std::FILE* out, bench::Verdicts& verdicts, std::string& stopped);
  void Instructions();
  void Variants();
  void Delivery();
  void Picture();

  std::FILE* out_;
  Options options_;
  // Only ever lowered: each section combines its own verdict with what is already here.
  bool allMet_ = true;
  // Set by Instructions. The variants, the event delivery and the plot all depend on it, so
  // Instructions must run before them.
  bool counted_ = false;
};

void Page::Header() {
  std::string model = "an unknown processor";
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) == 0 && line.find(':') != std::string::npos) {
      // "model name : Some CPU" leaves " Some CPU" after the colon, and the next line drops the
      // leading blank.
      model = line.substr(line.find(':') + 1);
      model.erase(0, model.find_first_not_of(' '));
      break;
    }
  }
  double gibibytes = 0.0;
  std::ifstream meminfo("/proc/meminfo");
  for (std::string word; meminfo >> word;) {
    if (word == "MemTotal:") {
      // The figure is in kibibytes: 16777216 / 1048576 prints as 16 GiB.
      meminfo >> gibibytes;
      gibibytes /= 1048576.0;
      break;
    }
  }
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  // Counts the CPUs this process may run on, not those of the machine: started on two of eight, it
  // prints 2. A failed call prints 0.
  const int cpuCount = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
  const std::time_t now = std::time(nullptr);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  std::fprintf(out_, "Machine: %s, %d CPUs, %.0f GiB; %s\n", model.c_str(), cpuCount, gibibytes,
               date);
  std::fprintf(out_, "Build: %s, %s, %s, %s; measured: %s; pinned to: %s\n", options_.build.c_str(),
               QEL_BENCH_COMPILER, QEL_BENCH_BUILD_TYPE, QEL_BENCH_FLAGS, options_.measured.c_str(),
               options_.pinned.empty() ? "nothing" : options_.pinned.c_str());
}

// Judges a timed program afresh from its JSON report. The order of the tests matters: a stop has
// status 3, 124 or 137, so it must be handled before the test for a status above 1, which would
// end the whole report instead of noting a missed target.
void Page::TimedProgram(const std::string& name, const std::string& heading, bool measuresScaling) {
  const bench::RunRecord record = Record(name);
  std::fprintf(out_, "\n## %s (full report: %s)\n", heading.c_str(), record.out.c_str());
  if (record.Stopped()) {
    Say(record.LimitLines());
    Note(name + " was stopped at its time limit: its targets are NOT met.");
    return;
  }
  if (record.status > 1) {
    throw Failed(record);
  }
  bench::BenchmarkResults results;
  std::string error;
  if (!bench::ReadBenchmarkJson(options_.runs + "/" + name + ".json", results, error)) {
    // Exit status 1 before any benchmark ran: a scaling that went wrong.
    if (record.status == 0) {
      // A program that claims success must have left a readable report, so this is no missed
      // target but a broken run.
      throw Unreadable{error};
    }
    Say(bench::TextOf(record.err));
    Note(name + " ended before its benchmarks: its targets are NOT met.");
    return;
  }
  std::vector<bench::ScalingResult> scaling;
  const std::string scalingData = options_.runs + "/scaling-time.dat";
  if (measuresScaling && !bench::ReadScalingData(scalingData, scaling, error)) {
    throw Unreadable{error};
  }
  std::ostringstream tables;
  // A program without a scaling gets no cost sizes and an empty scaling, so one call serves both
  // kinds of program.
  const bool met = bench::PrintSummary(
      tables, results, measuresScaling ? bench::CostSizes() : std::vector<bench::ModelSize>{},
      scaling);
  Say(tables.str());
  allMet_ = allMet_ && met;
  // The program judged its own run with the same tables: a difference is a fault of the page.
  if (met != (record.status == 0)) {
    Note("(" + name + " itself judged otherwise: exit status " + std::to_string(record.status) +
         ".)");
  }
}

// Takes the program's own word: its table is copied as printed and its exit status is the verdict,
// 0 for met and 1 for a missed target. A stopped run still shows the rows it had printed before
// the lines that name the limit.
void Page::OwnTable(const std::string& name) {
  const bench::RunRecord record = Record(name);
  if (record.status > 1 && !record.Stopped()) {
    throw Failed(record);
  }
  Say(bench::TextOf(record.out));
  if (record.Stopped()) {
    Say(record.LimitLines());
  }
  if (record.status != 0) {
    Note("(" + name + ": a target NOT met, or stopped at its time limit.)");
  }
}

// Two runs in a row: the scenario is generated, then qelhost runs it, so a stop in the first
// leaves nothing to say of the second. Neither judges targets by its exit status, so here 1 is a
// failure like any other, unlike in the timed and memory programs.
void Page::LargeModel() {
  Say("\n## The plug-in in qelhost: a generated model of 100 000 elements\n\n"
      "Guards the plug-in as the host program runs it on a large model: within its time limit, "
      "with\nits wall time and peak memory for scale.\n\n");
  const bench::RunRecord scenario = Record("large_scenario");
  if (scenario.Stopped()) {
    Say(scenario.LimitLines());
    Note("large_scenario was stopped at its time limit: NOT met.");
    return;
  }
  if (scenario.status != 0) {
    throw Failed(scenario);
  }
  const bench::RunRecord run = Record("qelhost_large");
  if (run.Stopped()) {
    Say(run.LimitLines());
    Note("qelhost on 100 000 elements was stopped at its time limit: NOT met.");
    return;
  }
  if (run.status != 0) {
    throw Failed(run);
  }
  const std::string timePath = options_.runs + "/qelhost_large.time";
  std::istringstream measured(bench::TextOf(timePath));
  std::string seconds;
  long kilobytes = 0;
  // "12.34 512000" gives 12.34 s and 512000 / 1024 = 500 MiB, rounded down. The seconds stay text
  // and are printed just as they were measured.
  if (!(measured >> seconds >> kilobytes)) {
    throw Unreadable{timePath + ": not \"SECONDS KILOBYTES\" (/usr/bin/time -f '%e %M')"};
  }
  std::fprintf(out_,
               "| run | wall time | peak resident memory |\n|---|---:|---:|\n"
               "| qelhost large.scenario: 100 000 elements, 11 steps, up to 99 000 highlighted | "
               "%s s | %ld MiB |\n",
               seconds.c_str(), kilobytes / 1024);
}

// The verdict is worked out here from the timings, not taken from the exit status: status 1 goes
// on to the judgement without a note of its own.
void Page::ManyCommands() {
  Say("\n## The plug-in in qelhost: K commands made and then ended, each by a bare \"end\"\n\n"
      "Guards that making and ending a command costs the same however many came before: the\n"
      "plug-in's command and subscription, and qelhost's finding of the live command.\n\n");
  const bench::RunRecord record = Record("many_commands");
  if (record.status > 1 && !record.Stopped()) {
    throw Failed(record);
  }
  std::vector<bench::CommandsTiming> timings;
  std::string error;
  const std::string data = options_.runs + "/many-commands.dat";
  // A run stopped from outside may not have written its data.
  if (!bench::ReadCommandsTimings(data, timings, error) && !record.Stopped()) {
    throw Unreadable{error};
  }
  bench::Verdicts verdicts(out_);
  // The reason is empty unless the run was stopped. WhyStopped never returns an empty text for a
  // run without a line about a limit, so the two cases stay apart.
  bench::JudgeCommandsGrowth(out_, timings, record.Stopped() ? record.WhyStopped() : "", verdicts);
  allMet_ = allMet_ && verdicts.AllMet();
}

// Judges one callgrind run, writing its tables to `out` and its results into `verdicts`; the
// caller decides whether these touch the page's own verdict. A stop is not an error: `stopped`
// gets the reason, and the dumps made before it are still reported.
bool Page::Count(const std::string& name, const std::string& pluginObject, bool delivery,
                 std::FILE* out, bench::Verdicts& verdicts, std::string& stopped) {
  const std::string recordName = "callgrind/" + name;
  const bench::RunRecord record = Record(recordName);
  // timeout's status for a command it cannot find.
  if (record.status == 127) {
    return false;
  }
  const std::string folder = options_.runs + "/" + recordName;
  stopped = record.Stopped() ? record.WhyStopped() : "";
  if (record.status != 0 && !record.Stopped()) {
    // The program's standard error alone may not tell why it failed, so valgrind's own log goes
    // into the message too.
    throw Unreadable{Failed(record).what + bench::TextOf(folder + "/valgrind.log")};
  }
  bench::InstructionCount count;
  count.pluginObject = pluginObject;
  count.delivery = delivery;
  count.stopped = stopped;
  // Only the plug-in's notifications give scaling data for the plot; for a delivery the path stays
  // empty.
  if (!delivery) {
    count.scalingDataPath = folder + "/scaling.dat";
  }
  std::error_code ignored;
  // With an error code, a folder that cannot be opened gives an empty loop instead of a
  // filesystem_error, which main does not catch. The empty list of dumps then goes to
  // ReportInstructions.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    // The dot belongs to the prefix: "notifications.1" is taken, a plain "notifications" is not.
    if (entry.path().filename().string().rfind("notifications.", 0) == 0) {
      count.dumps.push_back(entry.path().string());
    }
  }
  // A directory is listed in no set order. The sort is by text, so "notifications.10" comes before
  // "notifications.2".
  std::sort(count.dumps.begin(), count.dumps.end());
  std::string error;
  if (!bench::ReportInstructions(count, out, verdicts, error)) {
    throw Unreadable{recordName + ": " + error};
  }
  return true;
}

void Page::Instructions() {
  std::fprintf(out_, "\n## The plug-in: the same notifications in instructions (callgrind), %s\n\n",
               options_.measured.c_str());
  bench::Verdicts verdicts(out_);
  std::string stopped;
  counted_ = Count(MeasuredStem(), options_.measured, false, out_, verdicts, stopped);
  if (!counted_) {
    Note("valgrind is not installed (Debian's valgrind): the instruction targets are NOT checked.");
    return;
  }
  allMet_ = allMet_ && verdicts.AllMet();
}

// Counts every variant that was built and hands the outcomes to the proof together. A variant that
// fails to build is recorded with its reason and does not end the report, but a missing build
// status or an unreadable count does.
void Page::Variants() {
  std::vector<bench::VariantOutcome> outcomes;
  std::string error;
  if (!bench::ReadVariantList(options_.variants, outcomes, error)) {
    throw Unreadable{error};
  }
  for (bench::VariantOutcome& outcome : outcomes) {
    const bench::RunRecord build = Record("build/" + outcome.target);
    outcome.built = build.status == 0;
    if (!outcome.built) {
      outcome.whyNotBuilt =
          bench::WhyNotBuilt(bench::TextOf(build.out) + "\n" + bench::TextOf(build.err));
      continue;
    }
    // Each variant's full report beside its count.
    const std::string reportPath = options_.runs + "/callgrind/" + outcome.target + ".report";
    std::FILE* report = std::fopen(reportPath.c_str(), "w");
    if (report == nullptr) {
      throw Unreadable{reportPath + ": cannot be written"};
    }
    // A variant is meant to miss targets, so its verdicts are kept apart: they go into its own
    // report and outcome and never into allMet_. Only the proof as a whole can lower that.
    bench::Verdicts verdicts(report);
    // The result can be ignored: Write calls this only after the measured plug-in was counted, so
    // valgrind was there.
    Count(outcome.target, outcome.target + ".so", false, report, verdicts, outcome.stopped);
    std::fclose(report);
    outcome.missed = verdicts.Missed();
  }
  Say("\n## The proof that the targets catch a slower command: each variant, counted the same "
      "way\n\n");
  const bool caught = bench::PrintVariantsProof(out_, outcomes);
  std::fprintf(out_, "(Each variant's full report: %s/callgrind/<variant>.report.)\n",
               options_.runs.c_str());
  if (!caught) {
    allMet_ = false;
  }
}

void Page::Delivery() {
  Say("\n## The stand-in's own: event delivery in instructions (callgrind)\n\n");
  bench::Verdicts verdicts(out_);
  std::string stopped;
  Count("delivery", options_.measured, true, out_, verdicts, stopped);
  allMet_ = allMet_ && verdicts.AllMet();
}

// One line per size: entries, the command's and the baseline's time, then their instructions.
bool JoinScaling(const std::string& timePath, const std::string& instructionPath,
                 const std::string& joinedPath) {
  // Joins the two files by number of entries, and a size that only one of them has is left out. A
  // file of counts that cannot be opened gives no rows, and so the same false as an empty one.
  std::vector<bench::ScalingResult> scaling;
  std::string error;
  std::map<long long, std::string> counted;
  std::ifstream instructions(instructionPath);
  for (std::string line; std::getline(instructions, line);) {
    std::istringstream fields(line);
    long long entries = 0;
    double command = 0.0;
    double baseline = 0.0;
    if (line.empty() || line[0] == '#' || !(fields >> entries >> command >> baseline)) {
      continue;
    }
    // Kept as text, ready for the joined line; a later line with the same entries replaces an
    // earlier one.
    counted[entries] = std::to_string(command) + " " + std::to_string(baseline);
  }
  if (!bench::ReadScalingData(timePath, scaling, error) || scaling.empty() || counted.empty()) {
    return false;
  }
  std::ofstream joined(joinedPath);
  for (const bench::ScalingResult& result : scaling) {
    const auto found = counted.find(result.size.Entries());
    if (found != counted.end()) {
      joined << result.size.Entries() << ' ' << result.command.medianNanosecondsPerInsertion << ' '
             << result.baseline.medianNanosecondsPerInsertion << ' ' << found->second << '\n';
    }
  }
  return static_cast<bool>(joined.flush());
}

void Page::Picture() {
  // Removed before anything can fail, so that a plot from an earlier run never stands beside this
  // run's page. A file that is not there is no error.
  std::filesystem::remove(options_.picture);
  const std::string joined = options_.runs + "/scaling.dat";
  if (!counted_ ||
      !JoinScaling(options_.runs + "/scaling-time.dat",
                   options_.runs + "/callgrind/" + MeasuredStem() + "/scaling.dat", joined)) {
    Note("The scaling was not measured in full: " + options_.picture + " is NOT drawn.");
    return;
  }
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  sched_getaffinity(0, sizeof cpus, &cpus);
  const std::time_t now = std::time(nullptr);
  char date[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&now));
  std::string error;
  // gnuplot carries out its -e commands before the script that follows them, so the script finds
  // `data`, `picture` and `stamp` already set.
  const int status = bench::RunToEnd(
      {"gnuplot", "-e", "data='" + joined + "'; picture='" + options_.picture + "';", "-e",
       "stamp='" + std::string(date) + ", " + std::to_string(CPU_COUNT(&cpus)) + " CPUs'",
       QEL_BENCH_SOURCE_DIR "/speed-scaling.gnuplot"},
      "/dev/null", error);
  // A negative status means that gnuplot could not be started; a positive one is its own failure.
  // Either way the missing plot counts against the whole run.
  if (status < 0) {
    Note("gnuplot is not installed (Debian's gnuplot-nox): " + options_.picture + " is NOT drawn.");
  } else if (status != 0) {
    Note("gnuplot failed: " + options_.picture + " is NOT drawn.");
  } else {
    std::fprintf(out_, "The scaling, drawn: %s\n", options_.picture.c_str());
  }
}

// The order is part of the logic: Instructions sets what the variants, the delivery and the plot
// wait for, and the closing line reads the verdict after every section that can lower it.
void Page::Write() {
  Header();
  TimedProgram("notification_bench",
               "The plug-in: a notification against its floor, and its scaling", true);
  TimedProgram("host_service_bench", "The stand-in's own: the host services' growth, in time",
               false);
  Say("\n## The plug-in: memory of a notification that highlights 10^6 and 2^20 + 1 elements\n\n"
      "Guards the plug-in's list of paths: one pointer per highlighted entry, its storage kept "
      "from\none notification to the next; the other rows are the whole process's, nearly all "
      "the\nstand-in's, for scale.\n\n");
  OwnTable("notification_memory");
  Say("\n## The host program's own: the scenario parser's peak heap, per input byte and per "
      "element\n\nGuards qelhost, not the plug-in: a scenario's memory grows with its text, so "
      "that a large\nmodel can be run at all.\n\n");
  OwnTable("scenario_parser_memory");
  LargeModel();
  ManyCommands();
  Instructions();
  // Without a list of variants the delivery is left out too, though it needs none of them.
  if (counted_ && !options_.variants.empty()) {
    Variants();
    Delivery();
  }
  Say("\n");
  if (options_.page.empty()) {
    Say("(A run of the slowed copy, or with arguments for the timed program: the last full "
        "run's page and plot are left as they were.)\n");
  } else {
    Picture();
  }
  Say(allMet_ ? "\nEvery target met.\n" : "\nSome targets NOT met (exit status 1).\n");
}

int Usage(const std::string& problem) {
  return bench::RefuseArguments(
      "speed_report", problem,
      "speed_report --runs FOLDER --measured FILE_NAME [--variants FILE]\n"
      "         [--build FOLDER] [--pinned CPUS] [--page FILE --picture FILE]\n"
      "  FOLDER holds what scripts/bench.sh's runs left; FILE_NAME is the measured\n"
      "  plug-in's file; --variants lists the variants whose counts prove the\n"
      "  targets (with the event delivery's count); --page writes the results page,\n"
      "  and the scaling is drawn into --picture");
}

}  // namespace

// Checks its arguments, renders the page into memory and only then prints it, so that the same
// text can go both to standard output and into the page file under its title.
int main(int argc, char** argv) {
  Options options;
  std::string error;
  for (const auto& [name, value] :
       std::vector<std::pair<const char*, std::string*>>{{"--runs", &options.runs},
                                                         {"--measured", &options.measured},
                                                         {"--variants", &options.variants},
                                                         {"--build", &options.build},
                                                         {"--pinned", &options.pinned},
                                                         {"--page", &options.page},
                                                         {"--picture", &options.picture}}) {
    // Each call takes its option out of argv and lowers argc, so whatever is left after the loop
    // is an argument that no option claimed. The pointers lead into `options`, which is therefore
    // complete before Page copies it.
    if (!bench::TakeOption(argc, argv, name, *value, error)) {
      return Usage(error);
    }
  }
  if (argc > 1) {
    return Usage(bench::LeftOverProblem(error, argc, argv));
  }
  if (options.runs.empty() || options.measured.empty()) {
    return Usage("wants --runs and --measured");
  }
  if (options.page.empty() != options.picture.empty()) {
    return Usage("--page and --picture go together");
  }
  // The build type is compiled in, so another build refuses here, before any run is read.
  if (std::string(QEL_BENCH_BUILD_TYPE) != "Release") {
    std::fprintf(stderr, "speed_report: this is a %s build, not the bench preset's Release\n",
                 QEL_BENCH_BUILD_TYPE);
    return 2;
  }
  char* body = nullptr;
  std::size_t bodySize = 0;
  // The stream allocates `body` and sets it for certain only at a flush or close. Both ways out
  // therefore close `out` before they read the text, and free it afterwards.
  std::FILE* out = open_memstream(&body, &bodySize);
  Page page(out, options);
  int status = 0;
  try {
    page.Write();
    status = page.AllMet() ? 0 : 1;
  } catch (const Unreadable& unreadable) {
    // What was written before the failure is still printed. The page file and the plot keep their
    // earlier contents, because Picture comes after every section that throws Unreadable.
    std::fclose(out);
    std::fputs(body, stdout);
    std::free(body);
    std::fprintf(stderr, "speed_report: %s\n", unreadable.what.c_str());
    return 2;
  }
  std::fclose(out);
  std::fputs(body, stdout);
  if (!options.page.empty()) {
    std::ofstream written(options.page);
    // Written also when targets were missed, with the verdict above the body; only a run that
    // could not be read leaves the page alone.
    written << "# Speed: the figures of the last full run of scripts/bench.sh\n\n"
               "Written by speed_report (scripts/bench.sh) into its build folder at the end of "
               "each full run\nof the real command, and copied here by `scripts/bench.sh "
               "--update-docs`; [speed.md](speed.md)\nexplains the tables and their targets.\n"
            << (status == 0 ? "This run met every target.\n"
                            : "This run did NOT meet every target (exit status 1).\n")
            << "\n"
            << body;
    if (!written.flush()) {
      std::fprintf(stderr, "speed_report: %s: cannot be written\n", options.page.c_str());
      // Replaces the verdict's 0 or 1: a page that could not be written counts as a failed run,
      // even with every target met.
      status = 2;
    }
  }
  std::free(body);
  return status;
}
