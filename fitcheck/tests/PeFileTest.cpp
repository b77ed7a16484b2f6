// The PE reader on the plug-in built in the host's ABI, whole and damaged:
// what it reads from the real file, the error for each way a file can be cut
// short, and no read outside the bytes for any prefix or any changed header
// byte (the tests run under AddressSanitizer on Linux, and with the standard
// library's bounds checks everywhere).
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

// The error, or its start where the rest is the build's numbers; a cut in a
// section's data also names the file's length.
struct Cut {
  const char* name;
  std::size_t (*length)(const std::vector<unsigned char>&);
  const char* error;
  bool inASection = false;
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
  if (!GetParam().inASection) {
    EXPECT_EQ(error, GetParam().error);
    return;
  }
  const std::string start = GetParam().error;
  const std::string end = "past its end: the file has " + std::to_string(bytes.size()) + " bytes";
  EXPECT_EQ(error.substr(0, start.size()), start) << error;
  EXPECT_GT(error.size(), end.size()) << error;
  EXPECT_EQ(error.substr(error.size() - std::min(error.size(), end.size())), end) << error;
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
            "damaged PE file: section 1 (.text) holds bytes 1024 to ", true},
        Cut{"ByOneByte", [](const std::vector<unsigned char>& bytes) { return bytes.size() - 1; },
            "damaged PE file: section ", true}),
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

// Whether the bytes parse. Every outcome is a result without an error or an
// error that says what is wrong with the file, never a read past the bytes.
bool ParsesOrSaysWhy(const std::vector<unsigned char>& bytes, const std::string& what,
                     PeFile& file) {
  std::string error;
  if (ParsePeFile(bytes, file, error)) {
    EXPECT_EQ(error, "") << what;
    return true;
  }
  EXPECT_TRUE(error.rfind("not a PE ", 0) == 0 || error.rfind("damaged PE file: ", 0) == 0)
      << what << ": " << error;
  return false;
}

// Every section's data lies in the file, up to its last byte: a prefix, even
// one that holds every table the reader looks at, is a damaged file.
TEST(PeFile, EveryPrefixIsAnError) {
  const std::vector<unsigned char> bytes = Bytes(QEL_FIT_PLUGIN);
  PeFile whole;
  std::string error;
  ASSERT_TRUE(ParsePeFile(bytes, whole, error)) << error;
  for (std::size_t length = 0; length < bytes.size(); length += length < 4096 ? 1 : 61) {
    const std::vector<unsigned char> prefix(bytes.begin(),
                                            bytes.begin() + static_cast<std::ptrdiff_t>(length));
    PeFile file;
    EXPECT_FALSE(ParsesOrSaysWhy(prefix, "the first " + std::to_string(length) + " bytes", file));
  }
}

TEST(PeFile, EveryHeaderByteChangedGivesAResultOrAnError) {
  const std::vector<unsigned char> bytes = Bytes(QEL_FIT_PLUGIN);
  for (std::size_t at = 0; at < 1024; ++at) {
    for (const int value : {0x00, 0x7F, 0xFF}) {
      std::vector<unsigned char> changed = bytes;
      changed[at] = static_cast<unsigned char>(value);
      PeFile file;
      ParsesOrSaysWhy(changed, "byte " + std::to_string(at) + " set to " + std::to_string(value),
                      file);
    }
  }
}

// The loader's lookup: the hint's entry when it holds the name, else a
// binary search, which misses a name the table holds out of order; a name
// of no function is not found.
TEST(PeFile, FindsANameAsTheLoaderDoes) {
  PeFile file;
  for (const char* name : {"Alpha", "Delta", "Bravo", "Charlie", "Echo"}) {
    file.exports.push_back({name, static_cast<std::uint32_t>(file.exports.size() + 1), ""});
    file.exportNames.push_back({name, file.exports.size() - 1});
  }
  file.exportNames.push_back({"Foxtrot", fitcheck::PeExportName::NoExport});
  struct Row {
    const char* name;
    long hint;
    const char* found;  // null for none
  };
  for (const Row& row :
       {Row{"Alpha", 0, "Alpha"}, Row{"Alpha", -1, "Alpha"}, Row{"Echo", -1, "Echo"},
        // Out of order: found by its hint, missed by the search.
        Row{"Delta", 1, "Delta"}, Row{"Delta", -1, nullptr}, Row{"Delta", 3, nullptr},
        Row{"Bravo", 2, "Bravo"}, Row{"Bravo", 40000, nullptr}, Row{"Foxtrot", 5, nullptr},
        Row{"Golf", 0, nullptr}}) {
    const fitcheck::PeExport* exported = fitcheck::FindExportByName(file, row.name, row.hint);
    EXPECT_EQ(exported == nullptr ? std::string("none") : exported->name,
              row.found == nullptr ? "none" : row.found)
        << row.name << " with the hint " << row.hint;
  }
  EXPECT_EQ(fitcheck::FindExportByOrdinal(file, 2)->name, "Delta");
  EXPECT_EQ(fitcheck::FindExportByOrdinal(file, 9), nullptr);
}

// What the loader refuses though every table reads, each made by changing
// the plug-in's headers: none as built.
TEST(PeFile, SaysWhatTheLoaderRefuses) {
  const std::vector<unsigned char> built = Bytes(QEL_FIT_PLUGIN);
  const std::size_t coff = U32(built, 0x3C) + 4;
  const std::size_t optional = coff + 20;
  const std::size_t sections = optional + built[coff + 16] + std::size_t{built[coff + 17]} * 256;
  struct Row {
    const char* what;
    void (*change)(std::vector<unsigned char>&, std::size_t coff, std::size_t optional,
                   std::size_t sections);
    const char* refusal;  // its start; empty for none
  };
  const Row rows[] = {
      {"as built", [](std::vector<unsigned char>&, std::size_t, std::size_t, std::size_t) {}, ""},
      {"an x86 machine field",
       [](std::vector<unsigned char>& bytes, std::size_t at, std::size_t, std::size_t) {
         bytes[at] = 0x4c;
         bytes[at + 1] = 0x01;
       },
       "its machine field says x86 and its optional header is PE32+, which is for 64-bit "
       "machines"},
      {"a section over the one before it",
       [](std::vector<unsigned char>& bytes, std::size_t, std::size_t, std::size_t table) {
         // The second section's address for the third's.
         for (std::size_t byte = 0; byte < 4; ++byte) {
           bytes[table + 80 + 12 + byte] = bytes[table + 40 + 12 + byte];
         }
       },
       "section 3 (.data) at 0x"},
      {"an image too small for its sections",
       [](std::vector<unsigned char>& bytes, std::size_t, std::size_t header, std::size_t) {
         for (std::size_t byte = 0; byte < 4; ++byte) {
           bytes[header + 56 + byte] = byte == 1 ? 0x10 : 0;
         }
       },
       "section 1 (.text) ends at 0x"},
  };
  for (const Row& row : rows) {
    std::vector<unsigned char> bytes = built;
    row.change(bytes, coff, optional, sections);
    PeFile file;
    std::string error;
    ASSERT_TRUE(ParsePeFile(bytes, file, error)) << row.what << ": " << error;
    if (std::string(row.refusal).empty()) {
      EXPECT_TRUE(file.loaderRefusals.empty()) << row.what << ": " << file.loaderRefusals[0];
      continue;
    }
    ASSERT_FALSE(file.loaderRefusals.empty()) << row.what;
    EXPECT_EQ(file.loaderRefusals[0].rfind(row.refusal, 0), 0U)
        << row.what << ": " << file.loaderRefusals[0];
  }
}

TEST(PeFile, NamesTheMachines) {
  EXPECT_EQ(fitcheck::MachineName(0x8664), "x86-64");
  EXPECT_EQ(fitcheck::MachineName(0x14c), "x86");
  EXPECT_EQ(fitcheck::MachineName(0xaa64), "ARM64");
  EXPECT_EQ(fitcheck::MachineName(0x1234), "an unknown machine (0x1234)");
}

}  // namespace
