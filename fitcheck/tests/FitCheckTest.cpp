// The check on host folders made for the case: a framework DLL for another
// machine, a framework found whatever the case of its name, a plug-in
// without the exports the host looks for.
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
    folder_ =
        fs::temp_directory_path() /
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
  EXPECT_NE(report.find(", all exported; but it is a DLL for x86\n"), std::string::npos) << report;
}

TEST_F(HostFolder, TheFrameworkIsFoundWhateverTheCaseOfItsName) {
  AddFramework("qelhostframework.DLL");
  std::string report;
  // Without a system folder KERNEL32.dll is not found; the framework is.
  EXPECT_EQ(Check(QEL_FIT_PLUGIN, report), fitcheck::DoesNotFit);
  EXPECT_NE(report.find("  QELHostFramework.dll, from the host's folder: "), std::string::npos)
      << report;
  EXPECT_NE(report.find(" imports, all exported\n"), std::string::npos) << report;
  EXPECT_NE(report.find("  KERNEL32.dll: 6 imports, not found in the host's folder\n"),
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

}  // namespace
