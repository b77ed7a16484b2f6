#include "validator/StepGenerator.h"

namespace validator {

std::uint64_t Random::Next() {
  // splitmix64
  std::uint64_t value = (state_ += 0x9e3779b97f4a7c15ULL);
  value = (value ^ (value >> 30U)) * 0xbf58476d1ce4e5b9ULL;
  value = (value ^ (value >> 27U)) * 0x94d049bb133111ebULL;
  return value ^ (value >> 31U);
}

int Random::Below(int bound) {
  return bound <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(bound));
}

namespace {

int Entry(Random& random, int elementCount) {
  return random.Chance(8) ? -1 : random.Below(elementCount);
}

std::vector<int> Entries(Random& random, int elementCount, int most) {
  std::vector<int> entries(static_cast<std::size_t>(random.Below(most + 1)));
  for (int& entry : entries) {
    entry = Entry(random, elementCount);
  }
  return entries;
}

}  // namespace

WorldPlan MakeWorld(std::uint64_t seed) {
  Random random(seed ^ 0x5eedULL);
  WorldPlan world;
  world.elementCount = 6 + random.Below(10);
  for (int element = 0; element < world.elementCount; ++element) {
    // Some elements have no associates, some share theirs.
    world.associates.push_back(random.Chance(15) ? std::vector<int>()
                                                 : Entries(random, world.elementCount, 5));
    world.pathless.push_back(random.Chance(5));
  }
  return world;
}

std::vector<Step> MakeSteps(std::uint64_t seed, const WorldPlan& world, long count) {
  Random random(seed);
  const int elements = world.elementCount;
  std::vector<Step> steps;
  steps.reserve(static_cast<std::size_t>(count));
  while (static_cast<long>(steps.size()) < count) {
    Step step;
    const int roll = random.Below(100);
    if (roll < 6) {
      step.kind = StepKind::Create;
    } else if (roll < 9) {
      step.kind = StepKind::End;
    } else if (roll < 10) {
      step.kind = random.Chance(50) ? StepKind::RequestOnly : StepKind::Delete;
    } else if (roll < 40) {
      step.kind = StepKind::Replace;
      // Mostly small selections, now and then a large one.
      step.elements = Entries(random, elements, random.Chance(5) ? 40 : 5);
    } else if (roll < 50) {
      step.kind = StepKind::Add;
      step.elements = {Entry(random, elements)};
    } else if (roll < 56) {
      step.kind = StepKind::Remove;
      step.elements = {Entry(random, elements)};
    } else if (roll < 60) {
      step.kind = StepKind::Clear;
    } else if (roll < 62) {
      step.kind = StepKind::NotifyNull;
    } else if (roll < 64) {
      step.kind = StepKind::NotifyForged;
      step.a = random.Below(2);
    } else if (roll < 65) {
      step.kind = StepKind::NotifyUnpublished;
    } else if (roll < 71) {
      step.kind = StepKind::Activate;
      step.a = random.Chance(70) ? 0 : 1 + random.Below(2);
    } else if (roll < 74) {
      step.kind = StepKind::EditorCurrent;
      step.a = random.Chance(60) ? 1 : 0;
    } else if (roll < 76) {
      step.kind = StepKind::SelectorPresent;
      step.a = random.Chance(60) ? 1 : 0;
    } else if (roll < 79) {
      step.kind = StepKind::CreationSets;
      step.a = random.Chance(60) ? 0 : 1 + random.Below(2);
    } else if (roll < 80) {
      step.kind = StepKind::FailAllocation;
    } else if (roll < 81) {
      step.kind = StepKind::RefuseSubscriptions;
      step.a = random.Chance(50) ? 1 : 0;
    } else if (roll < 85) {
      step.kind = StepKind::FailComponent;
      step.a = random.Below(4);
    } else if (roll < 90) {
      step.kind = StepKind::QueryFault;
      step.a = random.Chance(50) ? 0 : 1 + random.Below(2);
      step.b = random.Below(elements);
    } else if (roll < 94) {
      step.kind = StepKind::PathPresent;
      step.a = random.Chance(60) ? 1 : 0;
      step.b = random.Below(elements);
    } else {
      step.kind = StepKind::Identity;
      step.a = random.Below(3);
      step.b = random.Below(static_cast<int>(KindNames().size()));
    }
    if (step.kind == StepKind::End || step.kind == StepKind::RequestOnly ||
        step.kind == StepKind::Delete) {
      step.a = random.Below(4);
    }
    steps.push_back(step);
  }
  return steps;
}

}  // namespace validator
