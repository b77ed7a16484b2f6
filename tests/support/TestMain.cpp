// The main of the test programs that load a framework build: the folder of
// the build under test, and a listener that fails every test that ends with
// a misuse report it did not take or a host object it left live, so that no
// fixture has to repeat those checks and none can forget them.
#include <gtest/gtest.h>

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
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    if (argument.rfind(option + "=", 0) == 0) {
      testsupport::SetPluginFolder(argument.substr(option.size() + 1));
    } else if (argument == option && index + 1 < argc) {
      testsupport::SetPluginFolder(argv[++index]);
    } else {
      std::cerr << argv[0] << ": unknown argument \"" << argument
                << "\"; besides GoogleTest's own, only " << option << " DIR\n";
      return 2;
    }
  }
  ::testing::UnitTest::GetInstance()->listeners().Append(new HostBalance);
  return RUN_ALL_TESTS();
}
