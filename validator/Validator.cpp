#include "validator/Validator.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "harness/EventCheck.h"
#include "harness/Overloaded.h"
#include "harness/ScenarioParser.h"
#include "standin/EventService.h"
#include "validator/LiveWorld.h"
#include "validator/ReferenceModel.h"
#include "validator/StepGenerator.h"

namespace validator {
namespace {

namespace event = harness::event;
using Lines = std::vector<std::string>;
using Events = std::vector<harness::HostEvent>;

// step counts from 0; the messages print it plus 1.
struct Divergence {
  // The number of events before the one that diverged; the run's length for
  // the teardown at its end.
  long step;
  std::string what;
};

// Where two lists first differ, with both sides of that line.
std::optional<std::string> Compare(const char* what, const Lines& expected, const Lines& actual) {
  const std::size_t common = std::min(expected.size(), actual.size());
  // Goes one past the common length, where at least one list has ended. With two lines expected
  // and a third given, index 2 reports entry 3 as "expected nothing more".
  for (std::size_t index = 0; index <= common; ++index) {
    const bool expectedEnds = index == expected.size();
    const bool actualEnds = index == actual.size();
    if (expectedEnds && actualEnds) {
      return std::nullopt;
    }
    // The tests for an ended list come first, so neither list is read past its end.
    if (expectedEnds || actualEnds || expected[index] != actual[index]) {
      return std::string(what) + " entry " + std::to_string(index + 1) + ": expected " +
             (expectedEnds ? "nothing more" : "\"" + expected[index] + "\"") +
             ", the plug-in gave " + (actualEnds ? "nothing more" : "\"" + actual[index] + "\"");
    }
  }
  return std::nullopt;
}

// Only the first difference is told, in the order host calls, highlight, counts, reports. Both
// sides must already have taken the event, since highlight and counts are read here as they now
// stand.
std::optional<std::string> Check(const Lines& expectedJournal, const Lines& actualJournal,
                                 const ReferenceModel& reference, LiveWorld& live) {
  if (auto difference = Compare("host call", expectedJournal, actualJournal)) {
    return difference;
  }
  if (auto difference = Compare("highlight", reference.Highlight(), live.Highlight())) {
    return difference;
  }
  if (auto difference = Compare("reference count", reference.Objects(), live.Objects())) {
    return difference;
  }
  const Lines reports = live.Violations();
  if (!reports.empty()) {
    return "the stand-in host reported: " + reports.front();
  }
  return std::nullopt;
}

// A run in progress on the loaded plug-in and on the model.
class Run {
 public:
  // live_ must be made first, because reference_ is built from what it answers; the order of the
  // members below ensures that. When error comes back set, the caller must not use the run.
  Run(const harness::Model& model, const std::string& pluginPath, std::string& error)
      : live_(model, pluginPath, error),
        reference_(model, live_.InstanceSize(), live_.MetaClassRetrieved()) {}

  // Both sides carry state from event to event, so each must be given every event once and in the
  // same order.
  std::optional<std::string> Step(const harness::HostEvent& event) {
    const Lines expected = reference_.Apply(event);
    const Lines actual = live_.Apply(event);
    return Check(expected, actual, reference_, live_);
  }

  // Ends every command still live.
  std::optional<std::string> End() {
    const Lines expected = reference_.EndAll();
    const Lines actual = live_.EndAll();
    if (auto divergence = Check(expected, actual, reference_, live_)) {
      return divergence;
    }
    // Asked only after all commands have been ended, and only when everything else agreed.
    if (standin::EventService::SubscriptionCount() != 0) {
      return std::string("a subscription outlived every command");
    }
    return std::nullopt;
  }

 private:
  // Keep this before reference_, whose constructor arguments come from it.
  LiveWorld live_;
  ReferenceModel reference_;
};

// No result means either that both sides agreed or that the run could not start; error tells
// which.
std::optional<Divergence> RunAll(const harness::Model& model, const Events& events,
                                 const std::string& pluginPath, std::string& error) {
  Run run(model, pluginPath, error);
  if (!error.empty()) {
    return std::nullopt;
  }
  for (std::size_t index = 0; index < events.size(); ++index) {
    if (auto what = run.Step(events[index])) {
      return Divergence{static_cast<long>(index), *what};
    }
  }
  if (auto what = run.End()) {
    return Divergence{static_cast<long>(events.size()), *what};
  }
  return std::nullopt;
}

// A run that cannot start counts as not diverging. Any divergence counts, not just the one first
// found, so a shortened run may fail at another step or for another reason.
bool Diverges(const harness::Model& model, const Events& events, const std::string& pluginPath) {
  std::string error;
  return RunAll(model, events, pluginPath, error).has_value();
}

// Drops chunks of events, ever smaller, as long as the run still diverges;
// what is left of a cut is kept only where it can still happen.
Events Shorten(const harness::Model& model, Events events, const std::string& pluginPath,
               const std::function<void(int)>& onRun) {
  // Each replay runs a whole list, so their number is capped. At the cap the shortest list found
  // so far is returned.
  const int mostRuns = 3000;
  int runs = 0;
  std::size_t chunks = 2;
  while (events.size() > 1 && runs < mostRuns) {
    // Rounded up, so the chunks cover the list: 10 events in 3 chunks give size 4, with starts 0,
    // 4 and 8, the last chunk holding 2.
    const std::size_t size = (events.size() + chunks - 1) / chunks;
    bool shortened = false;
    for (std::size_t start = 0; start < events.size() && runs < mostRuns; start += size) {
      Events candidate(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(start));
      candidate.insert(
          candidate.end(),
          events.begin() + static_cast<std::ptrdiff_t>(std::min(start + size, events.size())),
          events.end());
      // Cutting one event can make a later one impossible, such as the end of a command no longer
      // created.
      candidate = harness::Feasible(candidate);
      ++runs;
      if (onRun) {
        onRun(runs);
      }
      if (candidate.size() < events.size() && Diverges(model, candidate, pluginPath)) {
        events = std::move(candidate);
        // One chunk is gone, so one fewer keeps the size about the same; the search then starts
        // over on the shorter list.
        chunks = std::max<std::size_t>(chunks - 1, 2);
        shortened = true;
        break;
      }
    }
    if (!shortened) {
      // At size 1 each event has been tried on its own and none could go, so finer cuts do not
      // exist.
      if (size == 1) {
        break;
      }
      // Capped at the number of events so that size 1 is reached: for 10 events the chunks go 2,
      // 4, 8, 10 and the sizes 5, 3, 2, 1.
      chunks = std::min(events.size(), chunks * 2);
    }
  }
  return events;
}

// What the events before the kept ones left behind, as far as a scenario can
// set it up again: the active command, the selection, the faults and the
// commands live. It follows each event as it leaves the kept ones.
class KeptStart {
 public:
  void Apply(const harness::HostEvent& event) {
    // check_ follows the commands and faults; the visit below follows what is kept here. It names
    // each kind of event, so a new kind does not compile until it is handled.
    check_.Apply(event);
    std::visit(harness::Overloaded{
                   [&](const event::Activate& step) { active_ = step.command; },
                   [&](const event::Deactivate&) { active_.reset(); },
                   [&](const event::Select& step) { selection_ = step.entries; },
                   [&](const event::Add& step) { selection_.push_back(step.entry); },
                   [&](const event::Remove& step) {
                     // Takes out every occurrence: removing e1 from e1, e2, e1 leaves e2 alone.
                     selection_.erase(std::remove(selection_.begin(), selection_.end(), step.entry),
                                      selection_.end());
                   },
                   [&](const event::Clear&) { selection_.clear(); },
                   // What these leave, the commands live and the faults active, the check follows.
                   [](const event::Notify&) {},
                   [](const event::Create&) {},
                   [](const event::End&) {},
                   [](const event::Identity&) {},
                   [](const event::InjectFault&) {},
                   [](const event::Heal&) {},
               },
               event);
  }

  // The kept events after a start that sets all of that up again, with the
  // commands renumbered as the shorter run numbers them.
  Events Before(const Events& kept) const {
    Events events;
    // The order matters: commands are created before any fault is injected, and the selection is
    // made last, with the faults already active.
    const std::vector<int> live = check_.Commands().Numbers();
    for (std::size_t index = 0; index < live.size(); ++index) {
      events.push_back(harness::event::Create{});
    }
    if (active_) {
      events.push_back(harness::event::Activate{*active_});
    }
    for (const harness::Fault& fault : Faults()) {
      events.push_back(harness::event::InjectFault{fault});
    }
    if (!selection_.empty()) {
      events.push_back(harness::event::Select{selection_});
    }
    // A copy, so the renumbering leaves the kept events as they were.
    for (harness::HostEvent event : kept) {
      if (auto* end = std::get_if<harness::event::End>(&event); end != nullptr && end->command) {
        const int number = *end->command;
        const auto at = std::find(live.begin(), live.end(), number);
        // Say 5 commands were made and 2 and 5 are live; the start creates them again as 1 and 2.
        // An end of 5 becomes 2, an end of 7, created among the kept events, becomes 7 - 5 + 2 =
        // 4, and an end of 3, already gone, becomes 0.
        end->command = number > check_.Made()
                           ? number - check_.Made() + static_cast<int>(live.size())
                       : at == live.end() ? 0
                                          : static_cast<int>(at - live.begin()) + 1;
      }
      events.push_back(event);
    }
    return harness::Feasible(events);
  }

 private:
  std::vector<harness::Fault> Faults() const {
    // HealAll is called for the list it returns, on a copy so that check_ keeps its faults active.
    harness::ActiveFaults copy = check_.Faults();
    return copy.HealAll();
  }

  harness::EventCheck check_;
  // Empty until the first Activate and again after a Deactivate.
  std::optional<std::string> active_;
  std::vector<std::string> selection_;
};

std::string StepName(const Events& events, long index) {
  return index < static_cast<long>(events.size())
             ? scenario::StepText(events[static_cast<std::size_t>(index)])
             : std::string("ending the commands still live");
}

}  // namespace

std::string FindDivergence(const harness::Model& model, const Events& events,
                           const std::string& pluginPath, std::string& error) {
  // The step number in the answer counts in this list, not in the one passed in.
  const Events feasible = harness::Feasible(events);
  const std::optional<Divergence> divergence = RunAll(model, feasible, pluginPath, error);
  return divergence ? "at step " + std::to_string(divergence->step + 1) + " (" +
                          StepName(feasible, divergence->step) + "): " + divergence->what
                    : std::string();
}

// Returns 0 when both sides agreed throughout, 1 on a divergence, even one that cannot be
// replayed, and 2 when the run could not start.
int Validate(const ValidationOptions& options, std::ostream& out, std::ostream& err) {
  const harness::Model model = MakeModel(options.seed);
  std::deque<harness::HostEvent> kept;
  KeptStart keptStart;
  std::optional<Divergence> divergence;
  {
    // The block ends this run, and its LiveWorld with it, before the replays further down make
    // their own.
    std::string error;
    Run run(model, options.pluginPath, error);
    if (!error.empty()) {
      err << "qelhost: error: " << error << "\n";
      return 2;
    }
    StepGenerator generator(options.seed, model);
    for (long step = 0; step < options.steps && !divergence; ++step) {
      kept.push_back(generator.Next());
      // An event goes to keptStart only as it leaves kept, so together they cover the run without
      // overlap. At least one stays, because the step below is taken from the back.
      if (kept.size() > std::max<std::size_t>(options.keptEvents, 1)) {
        keptStart.Apply(kept.front());
        kept.pop_front();
      }
      if (auto what = run.Step(kept.back())) {
        divergence = Divergence{step, *what};
      }
      if (options.onStep) {
        options.onStep(static_cast<std::uint64_t>(step + 1));
      }
    }
    // After a divergence the two sides no longer match, so comparing their teardown would tell
    // nothing new.
    if (!divergence) {
      if (auto what = run.End()) {
        divergence = Divergence{options.steps, *what};
      }
    }
  }
  if (!divergence) {
    out << "validated " << options.steps << " steps from seed " << options.seed << " on "
        << model.elements.size()
        << " elements: every host call, highlight and reference count agreed with the model, "
           "and every reference balanced at the end\n";
    return 0;
  }
  const Events recent(kept.begin(), kept.end());
  // The loop's own steps stop at options.steps - 1, so this value can only come from the teardown.
  const bool atTeardown = divergence->step == options.steps;
  out << "# validation diverged: seed " << options.seed << ", step " << divergence->step + 1
      << " of " << options.steps << " ("
      << (atTeardown ? std::string("ending the commands still live")
                     : scenario::StepText(recent.back()))
      << ")\n#   " << divergence->what << "\n";
  // The run from its start, when it was kept whole; otherwise its latest
  // events after a start that sets up what the earlier ones left.
  const long made = atTeardown ? options.steps : divergence->step + 1;
  // With 100 events kept, a divergence at step index 40 has made 41 and all are there; at index
  // 250 it has made 251 and only the last 100 are.
  const bool whole = made <= static_cast<long>(recent.size());
  Events failing = recent;
  if (!whole) {
    failing = keptStart.Before(recent);
    // The rebuilt start restores only part of what the earlier events left, so it must be shown to
    // diverge before it is worth shortening.
    if (!Diverges(model, failing, options.pluginPath)) {
      out << "# the last " << recent.size()
          << " steps, after a start like theirs, do not diverge on their own: replay the seed "
             "to see it\n";
      return 1;
    }
  }
  const Events shortened = Shorten(model, failing, options.pluginPath, options.onShortening);
  std::string error;
  // Replayed once more because the shortened run may diverge at a different step or in a different
  // way from the first.
  const std::optional<Divergence> again = RunAll(model, shortened, options.pluginPath, error);
  out << "# shortened to " << shortened.size() << " steps that still diverge";
  if (again) {
    out << " (at step " << again->step + 1 << ", " << StepName(shortened, again->step) << ": "
        << again->what << ")";
  }
  out << ";\n# as a scenario, which qelhost runs as it stands:\n\n"
      << scenario::ScenarioText(model, shortened);
  return 1;
}

}  // namespace validator
