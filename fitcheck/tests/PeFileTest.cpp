// The PE reader on the plug-in built in the host's ABI, whole and damaged:
// what it reads from the real file, the error for each way a file can be cut
// short, and no read outside the bytes for any prefix or any changed header
// byte (the tests run under AddressSanitizer on Linux).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PeFile.h"

namespace {

using fitcheck::ParsePeFile;
using fitcheck::PeFile;

std::vector<unsigned char> Bytes(const char* path) {
  std::ifstream stream(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(stream), {});
}

std::uint32_t U32(const std::vector<unsigned char>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                    bytes[at + 3] << 24);
}

TEST(PeFile, ReadsThePluginsMachineExportsAndImports) {
  const std::vector<unsigned char> bytes = Bytes(QEL_FIT_PLUGIN);
  ASSERT_FALSE(bytes.empty()) << QEL_FIT_PLUGIN;
  PeFile file;
  std::string error;
  ASSERT_TRUE(ParsePeFile(bytes, file, error)) << error;
  EXPECT_EQ(file.machine, 0x8664);
  EXPECT_TRUE(file.isDll);
  std::vector<std::string> exports;
  for (const auto& exported : file.exports) {
    exports.push_back(exported.name);
    EXPECT_FALSE(exported.forwarded) << exported.name;
  }
  EXPECT_EQ(exports, (std::vector<std::string>{"ORVANE_BRIX2_INTERNAL_QELPrtTRCrossHighlight",
                                               "fctCreateQELPrtTRCrossHighlightCmd"}));
  std::vector<std::string> libraries;
  for (const auto& dependency : file.dependencies) {
    libraries.push_back(dependency.library);
    EXPECT_FALSE(dependency.delayLoaded);
    EXPECT_FALSE(dependency.imports.empty()) << dependency.library;
    for (const auto& import : dependency.imports) {
      // The host's operations are all decorated C++ names; the system's are C names.
      EXPECT_EQ(import.name[0] == '?', dependency.library == "QELHostFramework.dll") << import.name;
    }
  }
  std::sort(libraries.begin(), libraries.end());
  EXPECT_EQ(libraries, (std::vector<std::string>{"KERNEL32.dll", "QELHostFramework.dll"}));
}

struct Cut {
  const char* name;
  std::size_t (*length)(const std::vector<unsigned char>&);
  const char* error;
};

void PrintTo(const Cut& cut, std::ostream* out) { *out << cut.name; }

class CutShort : public ::testing::TestWithParam<Cut> {};

TEST_P(CutShort, SaysWhatIsMissing) {
  std::vector<unsigned char> bytes = Bytes(QEL_FIT_PLUGIN);
  ASSERT_GT(bytes.size(), 4096U);
  bytes.resize(GetParam().length(bytes));
  PeFile file;
  std::string error;
  EXPECT_FALSE(ParsePeFile(bytes, file, error));
  EXPECT_EQ(error, GetParam().error);
}

std::size_t PeHeader(const std::vector<unsigned char>& bytes) { return U32(bytes, 0x3C); }

INSTANTIATE_TEST_SUITE_P(
    Places, CutShort,
    ::testing::Values(
        Cut{"Empty", [](const std::vector<unsigned char>&) -> std::size_t { return 0; },
            "not a PE file: it does not start with \"MZ\""},
        Cut{"DosHeaderOnly", [](const std::vector<unsigned char>&) -> std::size_t { return 0x40; },
            "not a PE file: no \"PE\" signature where its DOS header points"},
        Cut{"InTheOptionalHeader",
            [](const std::vector<unsigned char>& bytes) { return PeHeader(bytes) + 24 + 100; },
            "damaged PE file: its optional header is cut short"},
        Cut{"InTheSectionTable",
            [](const std::vector<unsigned char>& bytes) { return PeHeader(bytes) + 24 + 240 + 20; },
            "damaged PE file: its section table runs past the end of the file"},
        Cut{"AfterTheHeaders",
            [](const std::vector<unsigned char>&) -> std::size_t { return 1024; },
            "damaged PE file: its export directory lies outside the file"}),
    [](const ::testing::TestParamInfo<Cut>& row) { return row.param.name; });

TEST(PeFile, AFileThatIsNoImageSaysSo) {
  const std::string text = "MZ is how this text starts, but it is no program.";
  std::vector<unsigned char> bytes(text.begin(), text.end());
  bytes.resize(0x40 + 24, 0);
  bytes[0x3C] = 0x40;
  PeFile file;
  std::string error;
  EXPECT_FALSE(ParsePeFile(bytes, file, error));
  EXPECT_EQ(error, "not a PE file: no \"PE\" signature where its DOS header points");
}

// Every outcome is a result or an error, never a read past the bytes.
void ExpectAResultOrAnError(const std::vector<unsigned char>& bytes, const std::string& what) {
  PeFile file;
  std::string error;
  const bool parsed = ParsePeFile(bytes, file, error);
  EXPECT_EQ(parsed, error.empty()) << what << ": " << error;
}

TEST(PeFile, EveryPrefixGivesAResultOrAnError) {
  const std::vector<unsigned char> bytes = Bytes(QEL_FIT_PLUGIN);
  for (std::size_t length = 0; length < bytes.size(); length += length < 4096 ? 1 : 61) {
    ExpectAResultOrAnError(std::vector<unsigned char>(
                               bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)),
                           "the first " + std::to_string(length) + " bytes");
  }
}

TEST(PeFile, EveryHeaderByteChangedGivesAResultOrAnError) {
  const std::vector<unsigned char> bytes = Bytes(QEL_FIT_PLUGIN);
  for (std::size_t at = 0; at < 1024; ++at) {
    for (const int value : {0x00, 0x7F, 0xFF}) {
      std::vector<unsigned char> changed = bytes;
      changed[at] = static_cast<unsigned char>(value);
      ExpectAResultOrAnError(changed,
                             "byte " + std::to_string(at) + " set to " + std::to_string(value));
    }
  }
}

TEST(PeFile, NamesTheMachines) {
  EXPECT_EQ(fitcheck::MachineName(0x8664), "x86-64");
  EXPECT_EQ(fitcheck::MachineName(0x14c), "x86");
  EXPECT_EQ(fitcheck::MachineName(0xaa64), "ARM64");
  EXPECT_EQ(fitcheck::MachineName(0x1234), "an unknown machine (0x1234)");
}

}  // namespace
