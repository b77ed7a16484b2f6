#include "fuzz/SelectionRunDecoder.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// None when the input names no event there.
std::optional<harness::HostEvent> DecodeEvent(Bytes& bytes, const harness::Model& model) {
  switch (bytes.Next(14)) {
    case 0:
      return event::Create{bytes.Next(4) == 0};
    case 1:
      return DecodeEnd(bytes, event::Ending::Full);
    case 2:
      return DecodeEnd(bytes, event::Ending::RequestOnly);
    case 3:
      return DecodeEnd(bytes, event::Ending::DeleteOnly);
    case 4: {
      std::vector<std::string> entries = Entries(bytes);
      if (entries.empty()) {
        return event::Clear{};
      }
      return event::Select{std::move(entries)};
    }
    case 5:
      return event::Add{Entry(bytes)};
    case 6:
      return event::Remove{Entry(bytes)};
    case 7:
      return event::Clear{};
    case 8:
      return event::Notify{static_cast<event::Notification>(bytes.Next(5))};
    case 9: {
      const int choice = bytes.Next(3);
      if (choice == 2) {
        return event::Deactivate{};
      }
      return event::Activate{choice == 0 ? "Select" : "Measure"};
    }
    case 10:
      if (const std::optional<harness::Fault> fault = DecodeFault(bytes, model)) {
        return event::InjectFault{*fault};
      }
      return std::nullopt;
    case 11:
      if (bytes.Next(8) == 0) {
        return event::Heal{};
      }
      if (const std::optional<harness::Fault> fault = DecodeFault(bytes, model)) {
        return event::Heal{fault};
      }
      return std::nullopt;
    default: {
      event::Identity identity;
      identity.call = static_cast<event::IdentityCall>(bytes.Next(3));
      if (identity.call == event::IdentityCall::KindOf) {
        identity.className = validator::KindNames()[static_cast<std::size_t>(
            bytes.Next(static_cast<int>(validator::KindNames().size())))];
      }
      return identity;
    }
  }
}

}  // namespace

DecodedRun DecodeSelectionRun(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  DecodedRun run;
  run.model = DecodeModel(bytes, run.events);
  while (!bytes.Empty()) {
    if (std::optional<harness::HostEvent> decoded = DecodeEvent(bytes, run.model)) {
      run.events.push_back(std::move(*decoded));
    }
  }
  return run;
}

}  // namespace fuzz
