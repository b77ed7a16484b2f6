// A stored input means the run it meant when it was stored: the digest of the
// runs the selection-run corpus decodes to, written as scenarios, was taken
// when the step and fault tables had the rows they had then, and rows added
// since leave it as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/SelectionRunDecoder.h"
#include "harness/ScenarioParser.h"

namespace {

std::string Hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

TEST(SelectionRunDecoder, EveryStoredInputKeepsItsMeaning) {
  std::vector<std::filesystem::path> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(QEL_SELECTION_RUN_CORPUS)) {
    inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  ASSERT_GE(inputs.size(), 20U) << "the corpus is not where it was";
  std::uint64_t digest = 0xcbf29ce484222325ULL;
  for (const std::filesystem::path& input : inputs) {
    std::ifstream file(input, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    const fuzz::DecodedRun run =
        fuzz::DecodeSelectionRun(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const std::string text =
        input.filename().string() + "\n" + scenario::ScenarioText(run.model, run.events);
    for (char letter : text) {
      digest = (digest ^ static_cast<unsigned char>(letter)) * 0x100000001b3ULL;
    }
  }
  EXPECT_EQ(Hex(digest), "2f0f8bd147990163");
}

}  // namespace
