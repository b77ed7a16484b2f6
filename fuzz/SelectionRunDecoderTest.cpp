// A stored input means the run it meant when it was stored, whatever rows the
// step and fault tables gained since: the digest of the run each decodes to,
// written as a scenario, is the one taken when it was stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

// The digest of each stored input's run, written as a scenario, when it was
// stored. An input stored later gets its row here (README's routine).
const std::map<std::string, std::string>& Recorded();

std::uint64_t Digest(const std::string& text) {
  std::uint64_t digest = 0xcbf29ce484222325ULL;
  for (char letter : text) {
    digest = (digest ^ static_cast<unsigned char>(letter)) * 0x100000001b3ULL;
  }
  return digest;
}

std::string RunOf(const std::filesystem::path& input) {
  std::ifstream file(input, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const fuzz::DecodedRun run =
      fuzz::DecodeSelectionRun(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return scenario::ScenarioText(run.model, run.events);
}

TEST(SelectionRunDecoder, EveryStoredInputKeepsItsMeaning) {
  for (const auto& [name, digest] : Recorded()) {
    const std::filesystem::path input = std::filesystem::path(QEL_SELECTION_RUN_CORPUS) / name;
    ASSERT_TRUE(std::filesystem::exists(input)) << input;
    const std::string run = RunOf(input);
    EXPECT_EQ(Hex(Digest(run)), digest) << name << " decodes to another run:\n" << run;
  }
}

const std::map<std::string, std::string>& Recorded() {
  static const std::map<std::string, std::string> recorded = {
      {"run-04194c743108", "f546ba7e4f67f006"}, {"run-18873f87811a", "46e866d299590925"},
      {"run-1d3df51caa43", "c24e7dfba83e1c6e"}, {"run-1d7fd53328cd", "3e96d4a2bfe1f8a0"},
      {"run-2c3cdfa3c528", "b9b014d90784de46"}, {"run-2eb753560e54", "4c3c4f575bee231b"},
      {"run-3d91449b80bf", "666f9737b743716e"}, {"run-3eb4659bdbc4", "d420443afe76394d"},
      {"run-3efdcdf4ff3f", "6bd352b393a237fe"}, {"run-414dc7e28045", "4f7690aef7a9fc78"},
      {"run-671595a97f39", "33b189e608fcbeb7"}, {"run-7c615510167a", "a2129bd0695672e0"},
      {"run-8389ea4d3bee", "bea6cd3854a4c815"}, {"run-8d397a8c33a2", "0cbc698fa13ab017"},
      {"run-90af483d3402", "b0dd546b10402e11"}, {"run-9f887933205c", "f301a90dd070bb6b"},
      {"run-a9177d946bb3", "d7e15832fd82e468"}, {"run-ba27936a623d", "20756d0440817185"},
      {"run-c0bfcf622d66", "cfaee21e8a057b3d"}, {"run-c57aec220c61", "b8211046405d7b70"},
      {"run-c7bee5c72881", "36589dfa11d0cb24"}, {"run-d31a9cb0487b", "72ce7ee47624d706"},
      {"run-d8275477afe6", "8ff94f7e130c4444"}, {"run-f94fd1e2a71d", "7fe6098f4b9f95c3"},
  };
  return recorded;
}

}  // namespace
