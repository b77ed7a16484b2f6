// Random models and runs from a seed, the same on every platform. A run is
// drawn one event at a time, so that a run of any length takes the same
// memory, and every event drawn is one that can happen where it stands.
// Each fault is drawn from a stream of its own, seeded by its keyword, and so
// is each step added to the step table since its first rows (which share one
// roll, kept so that stored seeds keep their runs): a new row of either table
// adds its events to a seed's run and moves no other's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "harness/EventCheck.h"
#include "harness/HostEvent.h"
#include "harness/StepTable.h"

namespace validator {

// A small, fully specified generator: its sequence depends on the seed alone.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // From 0 to bound - 1.
  int Below(int bound);
  bool Chance(int percent) { return Below(100) < percent; }

 private:
  std::uint64_t state_;
};

// More would make a long run slow without finding more.
constexpr std::size_t MostLiveCommands = 4;

// The class names the kind test is asked about.
const std::vector<std::string>& KindNames();
// "e3", the model element at that position.
std::string ElementName(int position);

// The model elements of a run and what the service associates with each.
harness::Model MakeModel(std::uint64_t seed);

class StepGenerator {
 public:
  // Faults are drawn from `faults` and steps from `steps`, the fault and step
  // tables unless a test says otherwise.
  StepGenerator(std::uint64_t seed, const harness::Model& model,
                const std::vector<harness::FaultSyntax>& faults = harness::FaultTable(),
                const std::vector<scenario::StepRow>& steps = scenario::StepTable());
  harness::HostEvent Next();

 private:
  // A fault's own draws, from a stream named by its keyword.
  struct FaultStream {
    harness::FaultSyntax syntax;
    Random random;
  };

  // A step's own draws, for a row with a draw of its own.
  struct StepStream {
    scenario::StepDraw draw;
    Random random;
  };

  void Draw();
  void DrawFault(FaultStream& stream);
  void DrawStep(StepStream& stream);
  // The steps of the first rows, by their shares of one roll.
  void DrawFirstRows();
  // The events that take a fault from active to `active` or back; none when it is so.
  void Toggle(const harness::Fault& fault, bool active);
  std::string Entry();
  std::vector<std::string> Entries(int most);
  // A live command, by its place among those live; 0 when none is.
  int PickCommand();

  Random random_;
  std::vector<FaultStream> faultStreams_;
  std::vector<StepStream> stepStreams_;
  harness::Model model_;
  int elementCount_;
  harness::EventCheck check_;
  std::deque<harness::HostEvent> pending_;
};

}  // namespace validator
