// The API set schema of the system folder the tests check against (Wine's,
// as files on Linux; its own system folder under Wine): a set resolved to
// its DLL whatever its minor version and the case of its name, a set that
// does not exist, and a DLL without a schema.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ApiSetSchema.h"
#include "Platform.h"

namespace {

std::vector<unsigned char> Bytes(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(stream), {});
}

std::filesystem::path SystemFile(const char* name) {
#ifdef QEL_FIT_SYSTEM_FOLDER
  return std::filesystem::u8path(QEL_FIT_SYSTEM_FOLDER) / name;
#else
  return std::filesystem::u8path(fitcheck::SystemFolder()) / name;
#endif
}

TEST(ApiSetSchema, ResolvesASetToItsDll) {
  const std::vector<unsigned char> bytes = Bytes(SystemFile("apisetschema.dll"));
  fitcheck::PeFile image;
  std::string error;
  ASSERT_TRUE(fitcheck::ParsePeFile(bytes, image, error)) << error;
  fitcheck::ApiSetSchema schema;
  ASSERT_TRUE(schema.Read(bytes, image, error)) << error;
  struct Row {
    const char* apiSet;
    fitcheck::ApiSetSchema::Outcome outcome;
    const char* host;
  };
  for (const Row& row : {
           Row{"api-ms-win-core-sysinfo-l1-1-0.dll", fitcheck::ApiSetSchema::Host,
               "kernelbase.dll"},
           // The loader matches up to the last hyphen: another minor version.
           Row{"API-MS-Win-Core-SysInfo-L1-1-7.dll", fitcheck::ApiSetSchema::Host,
               "kernelbase.dll"},
           Row{"api-ms-win-core-sysinfo-l1-1-0", fitcheck::ApiSetSchema::Host, "kernelbase.dll"},
           Row{"api-ms-win-qel-nothing-l1-1-0.dll", fitcheck::ApiSetSchema::NoSuchSet, ""},
           Row{"api-ms-win-core-sysinfo-l9-1-0.dll", fitcheck::ApiSetSchema::NoSuchSet, ""},
       }) {
    std::string host;
    EXPECT_EQ(schema.Resolve(row.apiSet, "QELHostFramework.dll", host), row.outcome) << row.apiSet;
    EXPECT_EQ(host, row.host) << row.apiSet;
  }
}

TEST(ApiSetSchema, ADllWithoutASchemaSaysSo) {
  const std::vector<unsigned char> bytes = Bytes(QEL_FIT_PLUGIN);
  fitcheck::PeFile image;
  std::string error;
  ASSERT_TRUE(fitcheck::ParsePeFile(bytes, image, error)) << error;
  fitcheck::ApiSetSchema schema;
  EXPECT_FALSE(schema.Read(bytes, image, error));
  EXPECT_EQ(error, "it has no .apiset section");
}

TEST(ApiSetSchema, KnowsTheNamesOfApiSets) {
  EXPECT_TRUE(fitcheck::IsApiSetName("api-ms-win-core-synch-l1-2-0.dll"));
  EXPECT_TRUE(fitcheck::IsApiSetName("EXT-MS-win-ntuser-window-l1-1-0"));
  EXPECT_FALSE(fitcheck::IsApiSetName("KERNEL32.dll"));
  EXPECT_FALSE(fitcheck::IsApiSetName("api-qel.dll"));
}

}  // namespace
