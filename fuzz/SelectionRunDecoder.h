// What a selection-run input means: a model and a run of host events
// (commands made and ended, selection changes, notifications of every kind,
// command switches, every fault the host events describe, class-identity
// calls), decoded from its bytes. Events that cannot happen where they stand
// are kept; the run leaves them out. An input keeps its meaning whatever
// rows the step and fault tables gain, so that the stored corpus stays the
// regression test it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "harness/HostEvent.h"

namespace fuzz {

struct DecodedRun {
  harness::Model model;
  std::vector<harness::HostEvent> events;
};

DecodedRun DecodeSelectionRun(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
