// Runs the run an input decodes to (fuzz/SelectionRunDecoder.h) on the
// loaded plug-in and on the validator's reference model. Any divergence,
// misuse caught by the stand-in or reference left over fails the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/SelectionRunDecoder.h"
#include "validator/Validator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::DecodedRun run = fuzz::DecodeSelectionRun(data, size);
  std::string error;
  // The plug-in beside the fuzzer.
  const std::string divergence =
      validator::FindDivergence(run.model, run.events, std::string(), error);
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
