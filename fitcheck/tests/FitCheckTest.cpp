// The check on host folders made for the case: a framework DLL for another
// machine, a framework found whatever the case of its name, a plug-in
// without the exports the host looks for, a file too large to read, and
// empty paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FitCheck.h"

namespace {

namespace fs = std::filesystem;

class HostFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // In the build's own folder: runs from other checkouts never meet.
    folder_ =
        fs::u8path(QEL_FIT_SCRATCH) /
        ("qelfit-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The stand-in framework as NAME in the folder, with its machine field set.
  void AddFramework(const std::string& name, std::uint16_t machine = 0x8664) {
    const fs::path target = folder_ / name;
    fs::copy_file(QEL_FIT_FRAMEWORK, target);
    std::fstream file(target, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(0x3C);
    unsigned char offset[4] = {};
    file.read(reinterpret_cast<char*>(offset), 4);
    const long machineAt = (offset[0] | offset[1] << 8 | offset[2] << 16 | offset[3] << 24) + 4;
    file.seekp(machineAt);
    const char bytes[2] = {static_cast<char>(machine & 0xFF), static_cast<char>(machine >> 8)};
    file.write(bytes, 2);
  }

  fitcheck::FitStatus Check(const std::string& plugin, std::string& report) {
    std::ostringstream out;
    std::string error;
    const fitcheck::FitStatus status =
        fitcheck::CheckFit({folder_.string(), plugin, ""}, out, error);
    report = out.str() + error;
    return status;
  }

  fs::path folder_;
};

TEST_F(HostFolder, AFrameworkForAnotherMachineDoesNotFit) {
  AddFramework("QELHostFramework.dll", 0x14c);
  std::string report;
  EXPECT_EQ(Check(QEL_FIT_PLUGIN, report), fitcheck::DoesNotFit);
  EXPECT_NE(report.find("  QELHostFramework.dll, from the host's folder: "), std::string::npos)
      << report;
  // The loader's other reason, the optional header of the other kind, beside it.
  EXPECT_NE(report.find(", all exported; but it is a DLL for x86; and its machine field says x86 "
                        "and its optional header is PE32+, which is for 64-bit machines\n"),
            std::string::npos)
      << report;
}

TEST_F(HostFolder, TheFrameworkIsFoundWhateverTheCaseOfItsName) {
  AddFramework("qelhostframework.DLL");
  std::string report;
  // Without a system folder KERNEL32.dll is not looked for; the framework is found.
  EXPECT_EQ(Check(QEL_FIT_PLUGIN, report), fitcheck::NotKnown);
  EXPECT_NE(report.find("  QELHostFramework.dll, from the host's folder: "), std::string::npos)
      << report;
  EXPECT_NE(report.find(" imports, all exported\n"), std::string::npos) << report;
  EXPECT_NE(report.find("  KERNEL32.dll: 6 imports, not in the host's folder; not checked: no "
                        "system folder to look in (--system FOLDER)\n"),
            std::string::npos)
      << report;
}

TEST_F(HostFolder, ADllWithoutTheModulesExportsIsNoPlugin) {
  std::string report;
  EXPECT_EQ(Check(QEL_FIT_FRAMEWORK, report), fitcheck::DoesNotFit);
  EXPECT_NE(report.find("  missing: the module marker ORVANE_BRIX2_INTERNAL_QELHostFramework\n"
                        "  missing: a creation function (fctCreate followed by a class name)\n"),
            std::string::npos)
      << report;
}

TEST_F(HostFolder, AFileOf1GiBIsRefusedByItsSize) {
  // Sparse: nothing is written. Read, its zeros would say "not a PE file".
  const fs::path large = folder_ / "large.dll";
  std::ofstream(large, std::ios::binary).put('M');
  fs::resize_file(large, std::uintmax_t{1} << 30);
  std::string report;
  EXPECT_EQ(Check(large.string(), report), fitcheck::BadInput);
  EXPECT_EQ(report, large.string() + ": 1073741824 bytes, 1 GiB or more: not a DLL") << report;
}

TEST(FitCheck, AnEmptyPathIsNamedAsSuch) {
  struct Row {
    fitcheck::FitRequest request;
    const char* error;
  };
  for (const Row& row : {Row{{"", QEL_FIT_PLUGIN, ""}, "the host folder is an empty path"},
                         Row{{".", "", ""}, "the plug-in is an empty path"}}) {
    std::ostringstream out;
    std::string error;
    EXPECT_EQ(fitcheck::CheckFit(row.request, out, error), fitcheck::BadInput);
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(out.str(), "");
  }
}

// Bad input has a JSON report too, its error escaped as JSON wants it.
TEST(FitCheck, TheJsonReportOfBadInputHoldsTheError) {
  const fitcheck::FitResult result =
      fitcheck::ResolveFit({"no \"such\" \\ folder\t", QEL_FIT_PLUGIN, ""});
  ASSERT_EQ(result.status, fitcheck::BadInput);
  std::ostringstream out;
  fitcheck::WriteJsonReport(result, "9.8.7", out);
  EXPECT_EQ(
      out.str(),
      "{\n  \"program\": \"qelfit\",\n  \"version\": \"9.8.7\",\n  \"result\": \"bad input\",\n"
      "  \"exit status\": 2,\n"
      "  \"error\": \"no \\\"such\\\" \\\\ folder\\u0009: no such folder\"\n}\n");
}

}  // namespace
