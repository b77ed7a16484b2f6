#include "validator/Validator.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "standin/QELCallbackManager.h"
#include "validator/LiveWorld.h"
#include "validator/ReferenceModel.h"
#include "validator/StepGenerator.h"

namespace validator {
namespace {

using Lines = std::vector<std::string>;

struct Divergence {
  std::size_t step;  // steps.size() for the teardown at the end of the run
  std::string what;
};

// Where two lists first differ, with both sides of that line.
std::optional<std::string> Compare(const char* what, const Lines& expected, const Lines& actual) {
  const std::size_t common = std::min(expected.size(), actual.size());
  for (std::size_t index = 0; index <= common; ++index) {
    const bool expectedEnds = index == expected.size();
    const bool actualEnds = index == actual.size();
    if (expectedEnds && actualEnds) {
      return std::nullopt;
    }
    if (expectedEnds || actualEnds || expected[index] != actual[index]) {
      return std::string(what) + " entry " + std::to_string(index + 1) + ": expected " +
             (expectedEnds ? "nothing more" : "\"" + expected[index] + "\"") +
             ", the plug-in gave " + (actualEnds ? "nothing more" : "\"" + actual[index] + "\"");
    }
  }
  return std::nullopt;
}

std::optional<Divergence> Check(std::size_t index, const Lines& expectedJournal,
                                const Lines& actualJournal, const ReferenceModel& model,
                                const LiveWorld& live) {
  if (auto difference = Compare("host call", expectedJournal, actualJournal)) {
    return Divergence{index, *difference};
  }
  if (auto difference = Compare("highlight", model.Highlight(), live.Highlight())) {
    return Divergence{index, *difference};
  }
  if (auto difference = Compare("reference count", model.Objects(), live.Objects())) {
    return Divergence{index, *difference};
  }
  const Lines reports = live.Violations();
  if (!reports.empty()) {
    return Divergence{index, "the stand-in host reported: " + reports.front()};
  }
  return std::nullopt;
}

// Runs the steps, then ends every command still live; the first divergence, if any.
std::optional<Divergence> Run(const WorldPlan& world, const std::vector<Step>& steps,
                              const std::string& pluginPath, std::string& error) {
  LiveWorld live(world, pluginPath, error);
  if (!error.empty()) {
    return std::nullopt;
  }
  ReferenceModel model(world, live.InstanceSize());
  for (std::size_t index = 0; index < steps.size(); ++index) {
    const Lines expected = model.Apply(steps[index]);
    const Lines actual = live.Apply(steps[index]);
    if (auto divergence = Check(index, expected, actual, model, live)) {
      return divergence;
    }
  }
  Step end;
  end.kind = StepKind::End;
  while (model.LiveCommands() > 0 || live.LiveCommands() > 0) {
    const Lines expected = model.Apply(end);
    const Lines actual = live.Apply(end);
    if (auto divergence = Check(steps.size(), expected, actual, model, live)) {
      return divergence;
    }
  }
  if (QELCallbackManager::Instance().SubscriptionCount() != 0) {
    return Divergence{steps.size(), "a subscription outlived every command"};
  }
  return std::nullopt;
}

// Drops chunks of steps, ever smaller, as long as the run still diverges.
std::vector<Step> Shorten(const WorldPlan& world, std::vector<Step> steps,
                          const std::string& pluginPath) {
  const int mostRuns = 3000;
  int runs = 0;
  std::size_t chunks = 2;
  while (steps.size() > 1 && runs < mostRuns) {
    const std::size_t size = (steps.size() + chunks - 1) / chunks;
    bool shortened = false;
    for (std::size_t start = 0; start < steps.size() && runs < mostRuns; start += size) {
      std::vector<Step> candidate(steps.begin(),
                                  steps.begin() + static_cast<std::ptrdiff_t>(start));
      candidate.insert(
          candidate.end(),
          steps.begin() + static_cast<std::ptrdiff_t>(std::min(start + size, steps.size())),
          steps.end());
      std::string error;
      ++runs;
      if (Run(world, candidate, pluginPath, error).has_value()) {
        steps = std::move(candidate);
        chunks = std::max<std::size_t>(chunks - 1, 2);
        shortened = true;
        break;
      }
    }
    if (!shortened) {
      if (size == 1) {
        break;
      }
      chunks = std::min(steps.size(), chunks * 2);
    }
  }
  return steps;
}

std::string StepName(const std::vector<Step>& steps, std::size_t index) {
  return index < steps.size() ? Describe(steps[index])
                              : std::string("ending the commands still live");
}

}  // namespace

std::string FindDivergence(const WorldPlan& world, const std::vector<Step>& steps,
                           const std::string& pluginPath, std::string& error) {
  const std::optional<Divergence> divergence = Run(world, steps, pluginPath, error);
  return divergence ? "at step " + std::to_string(divergence->step + 1) + " (" +
                          StepName(steps, divergence->step) + "): " + divergence->what
                    : std::string();
}

int Validate(const ValidationOptions& options, std::ostream& out, std::ostream& err) {
  const WorldPlan world = MakeWorld(options.seed);
  const std::vector<Step> steps = MakeSteps(options.seed, world, options.steps);
  std::string error;
  const std::optional<Divergence> divergence = Run(world, steps, options.pluginPath, error);
  if (!error.empty()) {
    err << "qelhost: " << error << "\n";
    return 2;
  }
  if (!divergence) {
    out << "validated " << options.steps << " steps from seed " << options.seed << " on "
        << world.elementCount
        << " elements: every host call, highlight and reference count agreed with the model, "
           "and every reference balanced at the end\n";
    return 0;
  }
  out << "validation diverged: seed " << options.seed << ", step " << divergence->step + 1 << " of "
      << steps.size() << " (" << StepName(steps, divergence->step) << ")\n  " << divergence->what
      << "\n";
  const std::vector<Step> shortened = Shorten(
      world,
      std::vector<Step>(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                           divergence->step + 1, steps.size()))),
      options.pluginPath);
  const std::optional<Divergence> again = Run(world, shortened, options.pluginPath, error);
  out << "shortened to " << shortened.size() << " steps that still diverge";
  if (again) {
    out << " (at " << StepName(shortened, again->step) << ": " << again->what << ")";
  }
  out << ":\n";
  for (std::size_t index = 0; index < shortened.size(); ++index) {
    out << "  " << index + 1 << ". " << Describe(shortened[index]) << "\n";
  }
  out << "world of seed " << options.seed << ":";
  for (int element = 0; element < world.elementCount; ++element) {
    out << "\n  " << ElementName(element) << " ->";
    for (int associate : world.associates[static_cast<std::size_t>(element)]) {
      out << " " << ElementName(associate);
    }
    if (world.pathless[static_cast<std::size_t>(element)]) {
      out << " (no path)";
    }
  }
  out << "\n";
  return 1;
}

}  // namespace validator
