/*
 * Turns a seed into a model and into a run of host events handed out one by one. The constructor
 * queues the opening events; after that Next refills the queue through Draw whenever it is empty,
 * drawing faults first, then the steps with streams of their own, then one roll for the first
 * rows. Next passes what it hands out to check_, and the draws read check_ for the commands live
 * and the faults active. The number and order of draws from a stream are part of what a seed
 * means, so several values are drawn even where they end up unused.
 */
#include "validator/StepGenerator.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace validator {

namespace event = harness::event;
using harness::Fault;
using harness::FaultKind;

// The state moves on by an odd constant alone, so it takes all 2^64 values before it repeats; the
// mixing shapes the result and is not fed back. Unsigned arithmetic wraps, so overflow is expected
// here.
std::uint64_t Random::Next() {
  // splitmix64
  std::uint64_t value = (state_ += 0x9e3779b97f4a7c15ULL);
  value = (value ^ (value >> 30U)) * 0xbf58476d1ce4e5b9ULL;
  value = (value ^ (value >> 27U)) * 0x94d049bb133111ebULL;
  return value ^ (value >> 31U);
}

// A bound of zero or less gives 0 without drawing, so the stream does not move.
int Random::Below(int bound) {
  return bound <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(bound));
}

// Built at the first call and kept, so the reference stays valid. The identity draw picks by
// position: adding or reordering names makes a stored seed ask about other names.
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
  // A null entry uses one draw and an element two, so the outcome decides where the stream stands
  // afterwards.
  return random.Chance(8) ? std::string(harness::NullName)
                          : ElementName(random.Below(elementCount));
}

// FNV-1a: a keyword's stream is the same in every build.
std::uint64_t KeywordHash(const char* keyword) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char* letter = keyword; *letter != '\0'; ++letter) {
    // Without the cast, a letter above 127 would be negative where char is signed and hash
    // differently there.
    hash = (hash ^ static_cast<unsigned char>(*letter)) * 0x100000001b3ULL;
  }
  return hash;
}

Fault ElementFault(FaultKind kind, const std::string& element, int number = 0) {
  Fault fault;
  fault.kind = kind;
  fault.element = element;
  fault.number = number;
  return fault;
}

}  // namespace

harness::Model MakeModel(std::uint64_t seed) {
  // The changed seed keeps this stream apart from the generator's own, which starts from the plain
  // seed.
  Random random(seed ^ 0x5eedULL);
  harness::Model model;
  // From 6 to 15 elements.
  const int count = 6 + random.Below(10);
  for (int element = 0; element < count; ++element) {
    model.elements.push_back(ElementName(element));
  }
  for (int element = 0; element < count; ++element) {
    // Some elements have no associates, some share theirs.
    if (random.Chance(15)) {
      // Leaves the element without an entry in the map, unlike one whose list below is drawn with
      // length 0.
      continue;
    }
    std::vector<std::string>& associates = model.associates[ElementName(element)];
    associates.resize(static_cast<std::size_t>(random.Below(6)));
    for (std::string& associate : associates) {
      // Drawn from the whole model, so an element may be associated with itself, with null or with
      // the same element twice.
      associate = RandomEntry(random, count);
    }
  }
  return model;
}

StepGenerator::StepGenerator(std::uint64_t seed, const harness::Model& model,
                             const std::vector<harness::FaultSyntax>& faults,
                             const std::vector<scenario::StepRow>& steps)
    : random_(seed), model_(model), elementCount_(static_cast<int>(model.elements.size())) {
  for (const harness::FaultSyntax& syntax : faults) {
    faultStreams_.push_back({syntax, Random(seed ^ KeywordHash(syntax.keyword))});
  }
  for (const scenario::StepRow& row : steps) {
    // A row without a draw of its own gets no stream here.
    if (row.draw.make != nullptr) {
      // Apart from the faults' streams, whatever the keywords.
      stepStreams_.push_back({row.draw, Random(seed ^ ~KeywordHash(row.keyword))});
    }
  }
  // Runs start as the host does once a part is open: "Select" active, and,
  // where the faults hold no-path, a few elements without a path.
  pending_.push_back(event::Activate{"Select"});
  const bool pathless = std::any_of(faults.begin(), faults.end(), [](const auto& syntax) {
    return syntax.kind == FaultKind::NoPath;
  });
  // A stream of its own, so that these draws leave random_ where it was.
  Random paths(seed ^ 0x9a7bULL);
  for (const std::string& element : model_.elements) {
    if (pathless && paths.Chance(5)) {
      pending_.push_back(event::InjectFault{ElementFault(FaultKind::NoPath, element)});
    }
  }
}

// Drawn only once every pending event is out, so that the check knows each
// fault's state when a draw toggles it.
harness::HostEvent StepGenerator::Next() {
  // A draw may queue nothing, for instance when the roll asks to end a command and none is live,
  // so it is repeated until something is there.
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

// Draws before looking at how many are live, so the stream moves by one value either way. Picks 0
// to 3 reach each of up to four commands; with three live, pick 3 wraps round to the first.
int StepGenerator::PickCommand() {
  const std::size_t pick = static_cast<std::size_t>(random_.Below(4));
  const std::size_t live = check_.Commands().NumberedCount();
  return live == 0 ? 0 : check_.Commands().NumberAt(pick % live);
}

// Compares kind and element but not the number, so a fault already active is not injected again
// with a new number.
void StepGenerator::Toggle(const Fault& fault, bool active) {
  const bool isActive = check_.Faults().IsActive(fault.kind, fault.element);
  if (active && !isActive) {
    pending_.push_back(event::InjectFault{fault});
  } else if (!active && isActive) {
    pending_.push_back(event::Heal{fault});
  }
}

// The fault, by its weight, set as its row says; drawn from its own stream.
void StepGenerator::DrawFault(FaultStream& stream) {
  const harness::FaultSyntax& syntax = stream.syntax;
  Random& random = stream.random;
  if (!random.Chance(syntax.draw.weight)) {
    return;
  }
  const std::string element =
      syntax.takesElement ? ElementName(random.Below(elementCount_)) : std::string();
  // One statement each: as arguments of one call, the compiler would choose
  // which is drawn first, and a seed would give another run in another build.
  const bool active = random.Chance(syntax.draw.activeChance);
  const int number = harness::DrawFaultNumber(syntax.number, element, model_,
                                              [&random](int bound) { return random.Below(bound); });
  Toggle(ElementFault(syntax.kind, element, number), active);
}

// The step, by its weight, as its row makes it; drawn from its own stream.
void StepGenerator::DrawStep(StepStream& stream) {
  Random& random = stream.random;
  if (!random.Chance(stream.draw.weight)) {
    return;
  }
  // Holds the stream by reference, so the row's draws move this stream and no other.
  const std::function<int(int)> below = [&random](int bound) { return random.Below(bound); };
  if (std::optional<harness::HostEvent> step = stream.draw.make({model_, check_, below})) {
    pending_.push_back(std::move(*step));
  }
}

// Faults are queued ahead of steps, so a step meets the faults drawn with it. check_ does not move
// until Next hands the events out.
void StepGenerator::Draw() {
  for (FaultStream& stream : faultStreams_) {
    DrawFault(stream);
  }
  for (StepStream& stream : stepStreams_) {
    DrawStep(stream);
  }
  DrawFirstRows();
}

void StepGenerator::DrawFirstRows() {
  // The shares of 76 are the gaps between the limits: 6 create, 4 end, 30 select, 10 add, and so
  // on to the last 5, rolls 71 to 75, for identity calls. Moving a limit changes what stored seeds
  // give.
  const int roll = random_.Below(76);
  if (roll < 6) {
    // Drawn before the limit is tested, so the stream moves alike whether or not a command may be
    // created.
    const bool withoutEditor = random_.Chance(10);
    if (check_.Commands().NumberedCount() < MostLiveCommands) {
      pending_.push_back(event::Create{withoutEditor});
    }
  } else if (roll < 10) {
    event::End end;
    // Rolls 6 to 8 end a command in full; roll 9 is split evenly between the two halves of an
    // ending.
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
    // The length may be drawn as 0, and an empty selection is sent as Clear.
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
    // "Select" comes 70 times in 100; the rest is shared evenly by "Measure" and no active
    // command.
    const int choice = random_.Chance(70) ? 0 : 1 + random_.Below(2);
    if (choice == 2) {
      pending_.push_back(event::Deactivate{});
    } else {
      pending_.push_back(event::Activate{choice == 0 ? "Select" : "Measure"});
    }
  } else {
    event::Identity identity;
    identity.call = static_cast<event::IdentityCall>(random_.Below(3));
    identity.className =
        KindNames()[static_cast<std::size_t>(random_.Below(static_cast<int>(KindNames().size())))];
    // The name is drawn for every call and dropped here where it has no use, so the three calls
    // use the same number of draws.
    if (identity.call != event::IdentityCall::KindOf) {
      identity.className.clear();
    }
    if (check_.Commands().Latest() != 0) {
      pending_.push_back(identity);
    }
  }
}

}  // namespace validator
