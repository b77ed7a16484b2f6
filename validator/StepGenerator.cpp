#include "validator/StepGenerator.h"

namespace validator {

namespace event = harness::event;
using harness::Fault;
using harness::FaultKind;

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

const std::vector<std::string>& KindNames() {
  static const std::vector<std::string> names = {"QELPrtTRCrossHighlightCmd",
                                                 "QELCommand",
                                                 "QELEventSubscriber",
                                                 "QELBaseUnknown",
                                                 "QELCSO",
                                                 "Select",
                                                 "qelcommand"};
  return names;
}

std::string ElementName(int position) { return "e" + std::to_string(position); }

namespace {

// One entry in twelve or so is null.
std::string RandomEntry(Random& random, int elementCount) {
  return random.Chance(8) ? std::string(harness::NullName)
                          : ElementName(random.Below(elementCount));
}

Fault ElementFault(FaultKind kind, const std::string& element, int number = 0) {
  Fault fault;
  fault.kind = kind;
  fault.element = element;
  fault.number = number;
  return fault;
}

}  // namespace

harness::Model MakeWorld(std::uint64_t seed) {
  Random random(seed ^ 0x5eedULL);
  harness::Model world;
  const int count = 6 + random.Below(10);
  for (int element = 0; element < count; ++element) {
    world.elements.push_back(ElementName(element));
  }
  for (int element = 0; element < count; ++element) {
    // Some elements have no associates, some share theirs.
    if (random.Chance(15)) {
      continue;
    }
    std::vector<std::string>& associates = world.associates[ElementName(element)];
    associates.resize(static_cast<std::size_t>(random.Below(6)));
    for (std::string& associate : associates) {
      associate = RandomEntry(random, count);
    }
  }
  return world;
}

StepGenerator::StepGenerator(std::uint64_t seed, const harness::Model& world)
    : random_(seed), world_(world), elementCount_(static_cast<int>(world.elements.size())) {
  // Runs start as the host does once a part is open: "Select" active, and a
  // few elements without a path.
  pending_.push_back(event::Activate{"Select"});
  Random paths(seed ^ 0x9a7bULL);
  for (const std::string& element : world_.elements) {
    if (paths.Chance(5)) {
      pending_.push_back(event::InjectFault{ElementFault(FaultKind::NoPath, element)});
    }
  }
}

// Drawn only once every pending event is out, so that the check knows each
// fault's state when a draw toggles it.
harness::HostEvent StepGenerator::Next() {
  while (pending_.empty()) {
    Draw();
  }
  harness::HostEvent next = std::move(pending_.front());
  pending_.pop_front();
  check_.Apply(next);
  return next;
}

std::string StepGenerator::Entry() { return RandomEntry(random_, elementCount_); }

std::vector<std::string> StepGenerator::Entries(int most) {
  std::vector<std::string> entries(static_cast<std::size_t>(random_.Below(most + 1)));
  for (std::string& entry : entries) {
    entry = Entry();
  }
  return entries;
}

int StepGenerator::PickCommand() {
  const std::size_t pick = static_cast<std::size_t>(random_.Below(4));
  const std::size_t live = check_.Commands().NumberedCount();
  return live == 0 ? 0 : check_.Commands().NumberAt(pick % live);
}

void StepGenerator::Toggle(const Fault& fault, bool active) {
  const bool isActive = check_.Faults().IsActive(fault.kind, fault.element);
  if (active && !isActive) {
    pending_.push_back(event::InjectFault{fault});
  } else if (!active && isActive) {
    pending_.push_back(event::Heal{fault});
  }
}

void StepGenerator::Draw() {
  const int roll = random_.Below(100);
  if (roll < 6) {
    const bool withoutEditor = random_.Chance(10);
    if (check_.Commands().NumberedCount() < MostLiveCommands) {
      pending_.push_back(event::Create{withoutEditor});
    }
  } else if (roll < 10) {
    event::End end;
    end.how = roll < 9             ? event::Ending::Full
              : random_.Chance(50) ? event::Ending::RequestOnly
                                   : event::Ending::DeleteOnly;
    if (const int number = PickCommand()) {
      end.command = number;
      pending_.push_back(end);
    }
  } else if (roll < 40) {
    // Mostly small selections, now and then a large one.
    std::vector<std::string> entries = Entries(random_.Chance(5) ? 40 : 5);
    if (entries.empty()) {
      pending_.push_back(event::Clear{});
    } else {
      pending_.push_back(event::Select{std::move(entries)});
    }
  } else if (roll < 50) {
    pending_.push_back(event::Add{Entry()});
  } else if (roll < 56) {
    pending_.push_back(event::Remove{Entry()});
  } else if (roll < 60) {
    pending_.push_back(event::Clear{});
  } else if (roll < 62) {
    pending_.push_back(event::Notify{event::Notification::Null});
  } else if (roll < 64) {
    pending_.push_back(event::Notify{random_.Chance(50) ? event::Notification::Forged
                                                        : event::Notification::Foreign});
  } else if (roll < 65) {
    pending_.push_back(event::Notify{event::Notification::Unpublished});
  } else if (roll < 71) {
    const int choice = random_.Chance(70) ? 0 : 1 + random_.Below(2);
    if (choice == 2) {
      pending_.push_back(event::Deactivate{});
    } else {
      pending_.push_back(event::Activate{choice == 0 ? "Select" : "Measure"});
    }
  } else if (roll < 74) {
    Toggle(ElementFault(FaultKind::NoEditor, ""), !random_.Chance(60));
  } else if (roll < 76) {
    Toggle(ElementFault(FaultKind::NoSelector, ""), !random_.Chance(60));
  } else if (roll < 79) {
    const int sets = random_.Chance(60) ? 0 : 1 + random_.Below(2);
    Toggle(ElementFault(FaultKind::NoSelectionSet, ""), sets == 1);
    Toggle(ElementFault(FaultKind::NoHighlightSet, ""), sets == 2);
  } else if (roll < 80) {
    if (!check_.Faults().IsActive(FaultKind::Allocation)) {
      pending_.push_back(event::InjectFault{ElementFault(FaultKind::Allocation, "")});
      pending_.push_back(event::Create{});
      pending_.push_back(event::Heal{ElementFault(FaultKind::Allocation, "")});
    }
  } else if (roll < 81) {
    Toggle(ElementFault(FaultKind::Subscription, ""), random_.Chance(50));
  } else if (roll < 84) {
    // Every creation, or the first, second or third of each step.
    const int number = random_.Below(4);
    const bool active = check_.Faults().IsActive(FaultKind::Creation);
    Toggle(ElementFault(FaultKind::Creation, "", number), !active);
  } else if (roll < 85) {
    const bool active = check_.Faults().IsActive(FaultKind::PositiveCreation);
    Toggle(ElementFault(FaultKind::PositiveCreation, ""), !active);
  } else if (roll < 90) {
    const std::string element = ElementName(random_.Below(elementCount_));
    const int choice = random_.Below(6);
    const FaultKind kinds[] = {FaultKind::Query, FaultKind::NoSet, FaultKind::AllNull,
                               FaultKind::NullEntry, FaultKind::PositiveQuery};
    if (choice == 0) {
      for (FaultKind kind : kinds) {
        Toggle(ElementFault(kind, element), false);
      }
    } else {
      const FaultKind kind = kinds[choice - 1];
      auto associates = world_.associates.find(element);
      const int count =
          associates == world_.associates.end() ? 0 : static_cast<int>(associates->second.size());
      const int position = kind == FaultKind::NullEntry ? 1 + random_.Below(count + 1) : 0;
      Toggle(ElementFault(kind, element, position), !check_.Faults().IsActive(kind, element));
    }
  } else if (roll < 94) {
    const bool hasPath = random_.Chance(60);
    Toggle(ElementFault(FaultKind::NoPath, ElementName(random_.Below(elementCount_))), !hasPath);
  } else {
    event::Identity identity;
    identity.call = static_cast<event::IdentityCall>(random_.Below(3));
    identity.className =
        KindNames()[static_cast<std::size_t>(random_.Below(static_cast<int>(KindNames().size())))];
    if (identity.call != event::IdentityCall::KindOf) {
      identity.className.clear();
    }
    if (check_.Commands().Latest() != 0) {
      pending_.push_back(identity);
    }
  }
}

}  // namespace validator
