#include "fuzz/SelectionRunDecoder.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "harness/EventCheck.h"
#include "harness/StepTable.h"
#include "validator/StepGenerator.h"

namespace fuzz {
namespace {

namespace event = harness::event;
using harness::FaultKind;

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  int Next(int bound) { return at_ < size_ ? data_[at_++] % bound : 0; }
  // The bytes up to the next 0 or the end.
  std::string Word() {
    std::string word;
    while (at_ < size_ && data_[at_] != 0) {
      word += static_cast<char>(data_[at_++]);
    }
    if (at_ < size_) {
      ++at_;
    }
    return word;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

constexpr int ElementCount = 8;

// One value in nine is a null entry.
std::string Entry(Bytes& bytes) {
  const int value = bytes.Next(9);
  return value == 8 ? std::string(harness::NullName) : validator::ElementName(value);
}

std::vector<std::string> Entries(Bytes& bytes) {
  std::vector<std::string> entries(static_cast<std::size_t>(bytes.Next(6)));
  for (std::string& entry : entries) {
    entry = Entry(bytes);
  }
  return entries;
}

harness::Model DecodeModel(Bytes& bytes, std::vector<harness::HostEvent>& events) {
  harness::Model model;
  events.push_back(event::Activate{"Select"});
  for (int element = 0; element < ElementCount; ++element) {
    const std::string name = validator::ElementName(element);
    model.elements.push_back(name);
    model.associates[name] = Entries(bytes);
    if (bytes.Next(8) == 0) {
      harness::Fault pathless;
      pathless.kind = FaultKind::NoPath;
      pathless.element = name;
      events.push_back(event::InjectFault{pathless});
    }
  }
  return model;
}

// A fault by its keyword, written out in the input, so that an input means
// the same run whatever rows the table gains; none for a word that is no
// fault's keyword.
std::optional<harness::Fault> DecodeFault(Bytes& bytes, const harness::Model& model) {
  const harness::FaultSyntax* syntax = harness::SyntaxOf(bytes.Word());
  if (syntax == nullptr) {
    return std::nullopt;
  }
  harness::Fault fault;
  fault.kind = syntax->kind;
  if (syntax->takesElement) {
    fault.element = validator::ElementName(bytes.Next(ElementCount));
  }
  fault.number = harness::DrawFaultNumber(syntax->number, fault.element, model,
                                          [&bytes](int bound) { return bytes.Next(bound); });
  return fault;
}

event::End DecodeEnd(Bytes& bytes, event::Ending how) {
  event::End end;
  end.how = how;
  // The latest, or one of the first few made.
  if (const int number = bytes.Next(6)) {
    end.command = number;
  }
  return end;
}

using Decode = std::optional<harness::HostEvent> (*)(Bytes& bytes, const harness::Model& model);

std::optional<harness::HostEvent> DecodeCreate(Bytes& bytes, const harness::Model&) {
  return event::Create{bytes.Next(4) == 0};
}

template <event::Ending How>
std::optional<harness::HostEvent> DecodeEnding(Bytes& bytes, const harness::Model&) {
  return DecodeEnd(bytes, How);
}

std::optional<harness::HostEvent> DecodeSelect(Bytes& bytes, const harness::Model&) {
  std::vector<std::string> entries = Entries(bytes);
  if (entries.empty()) {
    return event::Clear{};
  }
  return event::Select{std::move(entries)};
}

std::optional<harness::HostEvent> DecodeAdd(Bytes& bytes, const harness::Model&) {
  return event::Add{Entry(bytes)};
}

std::optional<harness::HostEvent> DecodeRemove(Bytes& bytes, const harness::Model&) {
  return event::Remove{Entry(bytes)};
}

std::optional<harness::HostEvent> DecodeClear(Bytes&, const harness::Model&) {
  return event::Clear{};
}

std::optional<harness::HostEvent> DecodeNotify(Bytes& bytes, const harness::Model&) {
  return event::Notify{static_cast<event::Notification>(bytes.Next(5))};
}

std::optional<harness::HostEvent> DecodeActivate(Bytes& bytes, const harness::Model&) {
  const int choice = bytes.Next(3);
  if (choice == 2) {
    return event::Deactivate{};
  }
  return event::Activate{choice == 0 ? "Select" : "Measure"};
}

std::optional<harness::HostEvent> DecodeInjection(Bytes& bytes, const harness::Model& model) {
  if (const std::optional<harness::Fault> fault = DecodeFault(bytes, model)) {
    return event::InjectFault{*fault};
  }
  return std::nullopt;
}

std::optional<harness::HostEvent> DecodeHeal(Bytes& bytes, const harness::Model& model) {
  if (bytes.Next(8) == 0) {
    return event::Heal{};
  }
  if (const std::optional<harness::Fault> fault = DecodeFault(bytes, model)) {
    return event::Heal{fault};
  }
  return std::nullopt;
}

std::optional<harness::HostEvent> DecodeIdentity(Bytes& bytes, const harness::Model&) {
  event::Identity identity;
  identity.call = static_cast<event::IdentityCall>(bytes.Next(3));
  if (identity.call == event::IdentityCall::KindOf) {
    identity.className = validator::KindNames()[static_cast<std::size_t>(
        bytes.Next(static_cast<int>(validator::KindNames().size())))];
  }
  return identity;
}

// The codes of the step table's first rows, as the stored inputs were made:
// an event's first byte, modulo their count, is its code. The table is
// frozen: a row added to the step table since is named by its keyword.
const Decode FirstCodes[] = {
    DecodeCreate,
    DecodeEnding<event::Ending::Full>,
    DecodeEnding<event::Ending::RequestOnly>,
    DecodeEnding<event::Ending::DeleteOnly>,
    DecodeSelect,
    DecodeAdd,
    DecodeRemove,
    DecodeClear,
    DecodeNotify,
    DecodeActivate,
    DecodeInjection,
    DecodeHeal,
    DecodeIdentity,
    DecodeIdentity,
};
constexpr int FirstCodeCount = 14;
static_assert(sizeof FirstCodes / sizeof FirstCodes[0] == FirstCodeCount,
              "the first codes are frozen: a new step is named by its keyword");

// An event's first byte that names its step by the keyword written after it,
// then reads the row's own draw from the bytes. No stored input holds this
// byte where an event starts (SelectionRunDecoderTest holds them to it).
constexpr std::uint8_t ByKeyword = 251;

// None when the input names no event there.
std::optional<harness::HostEvent> DecodeEvent(Bytes& bytes, const harness::Model& model,
                                              const harness::EventCheck& check) {
  const int first = bytes.Next(256);
  if (first != ByKeyword) {
    return FirstCodes[first % FirstCodeCount](bytes, model);
  }
  const scenario::StepRow* row = scenario::StepRowOf(bytes.Word());
  if (row == nullptr || row->draw.make == nullptr) {
    return std::nullopt;
  }
  const std::function<int(int)> below = [&bytes](int bound) { return bytes.Next(bound); };
  return row->draw.make({model, check, below});
}

}  // namespace

DecodedRun DecodeSelectionRun(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  DecodedRun run;
  run.model = DecodeModel(bytes, run.events);
  // Where the run stands, for the draws of the rows named by keyword.
  harness::EventCheck check;
  for (const harness::HostEvent& event : run.events) {
    check.Apply(event);
  }
  while (!bytes.Empty()) {
    if (std::optional<harness::HostEvent> decoded = DecodeEvent(bytes, run.model, check)) {
      check.Apply(*decoded);
      run.events.push_back(std::move(*decoded));
    }
  }
  return run;
}

}  // namespace fuzz
