/*
 * Turns the JSON report of a benchmark program into BenchmarkResults. ReadBenchmarkJson loads the
 * whole file and hands its text to ParseBenchmarkJson, which checks the report's outline and then
 * takes the runs in order: a failed one only sets a flag, one that does not decide is dropped, and
 * the rest become nanoseconds and counters. The first malformed run ends the parse with false, and
 * what earlier runs put into `results` stays there.
 */
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "BenchmarkResults.h"

namespace bench {
namespace {

// The fields of a run that are not counters: every other number is one.
const std::set<std::string>& RunFields() {
  // A numeric field of the report that is missing here would turn up among the counters. Text
  // fields never become counters, listed or not.
  static const std::set<std::string> fields = {"name",
                                               "family_index",
                                               "per_family_instance_index",
                                               "run_name",
                                               "run_type",
                                               "repetitions",
                                               "threads",
                                               "iterations",
                                               "real_time",
                                               "cpu_time",
                                               "time_unit",
                                               "aggregate_name",
                                               "aggregate_unit",
                                               "error_occurred",
                                               "error_message",
                                               "label",
                                               "repetition_index",
                                               "big_o",
                                               "rms"};
  return fields;
}

// The factor that takes a time in `unit` to nanoseconds: 2.5 with "us" becomes 2.5 * 1e3 = 2500.
// "ns" and any unit not listed give 1.
double NanosecondsPer(const std::string& unit) {
  if (unit == "us") {
    return 1e3;
  }
  if (unit == "ms") {
    return 1e6;
  }
  if (unit == "s") {
    return 1e9;
  }
  return 1.0;
}

// The name the program registered: Google Benchmark appends how the time was taken.
std::string RegisteredName(std::string name) {
  for (const std::string suffix : {"/manual_time", "/real_time"}) {
    // The size test comes first so that the subtraction cannot wrap below zero.
    // "cost/10x100/real_time" becomes "cost/10x100".
    if (name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      name.erase(name.size() - suffix.size());
    }
  }
  return name;
}

}  // namespace

bool ParseBenchmarkJson(const std::string& text, const std::string& where,
                        BenchmarkResults& results, std::string& error) {
  // The last argument turns exceptions off: broken text gives a discarded value instead, tested
  // next.
  const nlohmann::json report = nlohmann::json::parse(text, nullptr, false);
  if (report.is_discarded()) {
    error = where + ": not JSON";
    return false;
  }
  if (!report.is_object() || !report.contains("benchmarks") || !report["benchmarks"].is_array()) {
    error = where + ": no \"benchmarks\" list: not a Google Benchmark report";
    return false;
  }
  int index = 0;
  for (const nlohmann::json& run : report["benchmarks"]) {
    const std::string at = where + ": benchmark " + std::to_string(index++);
    if (!run.is_object() || !run.contains("run_name") || !run["run_name"].is_string()) {
      error = at + ": no run_name";
      return false;
    }
    const std::string name = RegisteredName(run["run_name"].get<std::string>());
    // Handled before the time is looked at, so a failed run needs no real_time and gets no entry
    // in `byName`.
    if (run.value("error_occurred", false)) {
      results.anyFailed = true;
      continue;
    }
    // Of repeated runs the median decides: neither a run slowed by the rest
    // of the machine nor one that happened to be lucky.
    const std::string type = run.value("run_type", "iteration");
    const bool median = type == "aggregate" && run.value("aggregate_name", "") == "median";
    // With three repetitions each iteration run says repetitions = 3 and drops out, as do the mean
    // and the deviation, leaving the median aggregate. Without repetitions the one iteration run
    // passes here.
    const bool single = type == "iteration" && run.value("repetitions", 1) <= 1;
    if (!median && !single) {
      continue;
    }
    if (!run.contains("real_time") || !run["real_time"].is_number()) {
      error = at + " (" + name + "): no real_time";
      return false;
    }
    BenchmarkResult result;
    result.nanoseconds =
        run["real_time"].get<double>() * NanosecondsPer(run.value("time_unit", "ns"));
    for (const auto& [field, value] : run.items()) {
      if (value.is_number() && RunFields().count(field) == 0) {
        result.counters[field] = value.get<double>();
      }
    }
    // A later run of the same name replaces the earlier one.
    results.byName[name] = std::move(result);
  }
  return true;
}

bool ReadBenchmarkJson(const std::string& path, BenchmarkResults& results, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::ostringstream text;
  // An empty file leaves the text empty, which the parser then reports as not JSON.
  text << in.rdbuf();
  return ParseBenchmarkJson(text.str(), path, results, error);
}

}  // namespace bench
