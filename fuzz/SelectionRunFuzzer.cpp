// Decodes the input bytes into a world and a run of host events (commands
// made and ended, selection changes, command switches, a missing editor or
// set, faults in every host service that can fail) and runs it on the loaded
// plug-in and on the validator's reference model. Any divergence, misuse
// caught by the stand-in or reference left over fails the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "loader/PluginLibrary.h"
#include "validator/ValidationStep.h"
#include "validator/Validator.h"

namespace {

using validator::Step;
using validator::StepKind;

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  int Next(int bound) { return at_ < size_ ? data_[at_++] % bound : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

constexpr int ElementCount = 8;

// One value in nine is a null entry.
int Entry(Bytes& bytes) {
  const int value = bytes.Next(9);
  return value == 8 ? -1 : value;
}

std::vector<int> Entries(Bytes& bytes) {
  std::vector<int> entries(static_cast<std::size_t>(bytes.Next(6)));
  for (int& entry : entries) {
    entry = Entry(bytes);
  }
  return entries;
}

validator::WorldPlan DecodeWorld(Bytes& bytes) {
  validator::WorldPlan world;
  world.elementCount = ElementCount;
  for (int element = 0; element < ElementCount; ++element) {
    world.associates.push_back(Entries(bytes));
    world.pathless.push_back(bytes.Next(8) == 0);
  }
  return world;
}

Step DecodeStep(Bytes& bytes) {
  Step step;
  step.kind = static_cast<StepKind>(bytes.Next(static_cast<int>(StepKind::Identity) + 1));
  switch (step.kind) {
    case StepKind::Replace:
      step.elements = Entries(bytes);
      break;
    case StepKind::Add:
    case StepKind::Remove:
      step.elements = {Entry(bytes)};
      break;
    case StepKind::QueryFault:
      step.a = bytes.Next(3);
      step.b = bytes.Next(ElementCount);
      break;
    case StepKind::PathPresent:
      step.a = bytes.Next(2);
      step.b = bytes.Next(ElementCount);
      break;
    case StepKind::Identity:
      step.a = bytes.Next(3);
      step.b = bytes.Next(static_cast<int>(validator::KindNames().size()));
      break;
    case StepKind::Activate:
    case StepKind::CreationSets:
      step.a = bytes.Next(3);
      break;
    default:
      step.a = bytes.Next(4);
      break;
  }
  return step;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string pluginPath = loader::ExecutableDirectory() + QEL_PLUGIN_FILE_NAME;
  Bytes bytes(data, size);
  const validator::WorldPlan world = DecodeWorld(bytes);
  std::vector<Step> steps;
  while (!bytes.Empty()) {
    steps.push_back(DecodeStep(bytes));
  }
  std::string error;
  const std::string divergence = validator::FindDivergence(world, steps, pluginPath, error);
  if (!error.empty()) {
    std::fprintf(stderr, "selection-run: %s\n", error.c_str());
    std::abort();
  }
  if (!divergence.empty()) {
    std::fprintf(stderr, "selection-run: the plug-in diverged from the model %s\n",
                 divergence.c_str());
    std::abort();
  }
  return 0;
}
