// Random worlds and runs from a seed, the same on every platform. A run is
// drawn one event at a time, so that a run of any length takes the same
// memory, and every event drawn is one that can happen where it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "harness/EventCheck.h"
#include "harness/HostEvent.h"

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
harness::Model MakeWorld(std::uint64_t seed);

class StepGenerator {
 public:
  StepGenerator(std::uint64_t seed, const harness::Model& world);
  harness::HostEvent Next();

 private:
  void Draw();
  void DrawFault();
  // The events that take a fault from active to `active` or back; none when it is so.
  void Toggle(const harness::Fault& fault, bool active);
  std::string Entry();
  std::vector<std::string> Entries(int most);
  // A live command, by its place among those live; 0 when none is.
  int PickCommand();

  Random random_;
  harness::Model world_;
  int elementCount_;
  harness::EventCheck check_;
  std::deque<harness::HostEvent> pending_;
};

}  // namespace validator
