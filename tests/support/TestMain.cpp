// The main of the test programs that load a framework build: the folder of
// the build under test, and a listener that fails every test that ends with
// a misuse report it did not take or a host object it left live, so that no
// fixture has to repeat those checks and none can forget them.
#include <gtest/gtest.h>
#include <CLI/CLI.hpp>

#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "standin/ObjectRegistry.h"
#include "standin/StandIn.h"
#include "standin/Violations.h"
#include "support/HostWorld.h"

namespace {

class HostBalance : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo& /*test*/) override {
    standin::Violations::Take();
    before_.clear();
    for (standin::HostObject* object : standin::ObjectRegistry::LiveObjects()) {
      before_.insert(object);
    }
  }

  void OnTestEnd(const ::testing::TestInfo& /*test*/) override {
    EXPECT_EQ(standin::Violations::Take(), std::vector<std::string>{})
        << "the stand-in caught a misuse that the test did not expect";
    std::vector<std::string> left;
    for (standin::HostObject* object : standin::ObjectRegistry::LiveObjects()) {
      if (before_.count(object) == 0) {
        left.push_back(standin::Describe(object) + " (" +
                       std::to_string(standin::ObjectRegistry::ReferenceCount(object)) + ")");
      }
    }
    EXPECT_EQ(left, std::vector<std::string>{}) << "host objects left live after the test";
    standin::Reset();
  }

 private:
  std::set<const standin::HostObject*> before_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const std::string option = "--plugin-folder";
  const std::string usage =
      std::string(argv[0]) + ": besides GoogleTest's own, only " + option + " DIR is taken";
  CLI::App app;
  app.set_help_flag();
  app.allow_extras();
  // On Windows CLI11 would take an absolute path such as "/tmp/a" for an option.
  app.allow_windows_style_options(false);
  std::string folder;
  app.add_option(option, folder)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError&) {
    // The only thing CLI11 can refuse here is the option without its folder.
    std::cerr << argv[0] << ": " << option << " needs a folder\n" << usage << "\n";
    return 2;
  }
  if (!app.remaining().empty()) {
    std::cerr << argv[0] << ": unknown argument \"" << app.remaining().front() << "\"\n"
              << usage << "\n";
    return 2;
  }
  if (!folder.empty()) {
    testsupport::SetPluginFolder(folder);
  }
  ::testing::UnitTest::GetInstance()->listeners().Append(new HostBalance);
  return RUN_ALL_TESTS();
}
