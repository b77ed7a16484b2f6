// Loading the built plug-in file makes its one factory entry; unloading
// withdraws nothing, and leaves the module loaded, so that the entry still
// leads to working code. Each test needs a process in which the plug-in was
// never loaded: CTest runs each in one of its own.
#include <gtest/gtest.h>

#include "harness/FrameworkLibrary.h"
#include "harness/PluginUnderTest.h"
#include "loader/PluginLibrary.h"
#include "standin/FactoryDictionary.h"
#include "standin/Framework.h"
#include "standin/ObjectRegistry.h"
#include "standin/StandIn.h"
#include "support/HostWorld.h"

namespace {

using standin::FactoryDictionary;

class Loading : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(loader::PluginLibrary::IsLoaded(testsupport::PluginPath()))
        << "the plug-in stays loaded once loaded: run this test in a process of its own";
    standin::Reset();
    FactoryDictionary::Clear();
    // The framework stays for the process, as a host's own would: attached
    // before the plug-in's first load, as the harness does.
    std::string error;
    ASSERT_TRUE(harness::AttachFrameworkFor(testsupport::PluginPath(), error)) << error;
  }
};

TEST_F(Loading, MakesExactlyOneEntryBeforeTheLoadReturnsAndUnloadingKeepsItAndTheModule) {
  std::string error;
  auto plugin = loader::PluginLibrary::Load(testsupport::PluginPath(), error);
  ASSERT_NE(plugin, nullptr) << error;
  EXPECT_TRUE(loader::PluginLibrary::IsLoaded(testsupport::PluginPath()));
  void* exported = plugin->Symbol("fctCreateQELPrtTRCrossHighlightCmd");
  ASSERT_NE(exported, nullptr);
  const std::vector<std::pair<std::string, void*>> expected = {
      {"QELPrtTRCrossHighlightCmd", exported}};
  EXPECT_EQ(FactoryDictionary::Entries(), expected);
  EXPECT_EQ(FactoryDictionary::EntriesMade(), 1);

  plugin.reset();
  EXPECT_TRUE(loader::PluginLibrary::IsLoaded(testsupport::PluginPath()));
  EXPECT_EQ(FactoryDictionary::Entries(), expected);
  EXPECT_EQ(FactoryDictionary::EntriesMade(), 1);
}

// What a host does that unloads the module and later wants the command: the
// entry must still lead to the module's code.
TEST_F(Loading, ACommandMadeByNameAfterTheUnloadWorks) {
  std::string error;
  auto plugin = loader::PluginLibrary::Load(testsupport::PluginPath(), error);
  ASSERT_NE(plugin, nullptr) << error;
  plugin.reset();

  standin::HostObject* command = harness::PluginUnderTest::CreateThroughEntry();
  ASSERT_NE(command, nullptr);
  EXPECT_NE(standin::objects::IsAKindOf(command, "QELPrtTRCrossHighlightCmd"), 0);
  // Named after the name it gave its QELCommand base.
  EXPECT_EQ(standin::Describe(command), "QELPrtTRCrossHighlightCmd#1");
  harness::PluginUnderTest::End(command);
}

// The module is loaded once: a later load finds it loaded, runs no
// registration again, and the first entry stands.
TEST_F(Loading, ALaterLoadRunsNoRegistrationAgain) {
  void* entry = nullptr;
  for (int load = 1; load <= 2; ++load) {
    std::string error;
    auto plugin = harness::PluginUnderTest::Load(testsupport::PluginPath(), error);
    ASSERT_NE(plugin, nullptr) << "load " << load << ": " << error;
    EXPECT_EQ(plugin->WasResident(), load > 1);
    EXPECT_EQ(FactoryDictionary::EntriesMade(), 1);
    if (load == 1) {
      entry = FactoryDictionary::Find(harness::PluginUnderTest::EntryName);
    }
    EXPECT_EQ(FactoryDictionary::Find(harness::PluginUnderTest::EntryName), entry);
  }
}

TEST_F(Loading, TheMarkerAnswersOneAndCallsNothing) {
  std::string error;
  auto plugin = loader::PluginLibrary::Load(testsupport::PluginPath(), error);
  ASSERT_NE(plugin, nullptr) << error;
  auto marker =
      reinterpret_cast<int (*)()>(plugin->Symbol("ORVANE_BRIX2_INTERNAL_QELPrtTRCrossHighlight"));
  ASSERT_NE(marker, nullptr);
  const auto journal = testsupport::JournalOf([&] {
    EXPECT_EQ(marker(), 1);
    EXPECT_EQ(marker(), 1);
  });
  EXPECT_EQ(journal, std::vector<std::string>{});
}

}  // namespace
