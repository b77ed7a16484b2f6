// Loading the built plug-in file makes its one factory entry; unloading withdraws nothing.
#include <gtest/gtest.h>

#include "harness/FrameworkLibrary.h"
#include "loader/PluginLibrary.h"
#include "standin/FactoryDictionary.h"
#include "standin/StandIn.h"
#include "support/HostWorld.h"

namespace {

using standin::FactoryDictionary;

// The framework stays for the process, as a host's own would: attached here
// before the plug-in's first load, as the harness does.
void AttachFramework() {
  std::string error;
  ASSERT_TRUE(harness::AttachFrameworkFor(testsupport::PluginPath(), error)) << error;
}

TEST(Loading, MakesExactlyOneEntryBeforeTheLoadReturnsAndUnloadingKeepsIt) {
  standin::Reset();
  FactoryDictionary::Clear();
  AttachFramework();
  ASSERT_FALSE(loader::PluginLibrary::IsLoaded(testsupport::PluginPath()));
  EXPECT_TRUE(FactoryDictionary::Entries().empty());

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
  EXPECT_FALSE(loader::PluginLibrary::IsLoaded(testsupport::PluginPath()));
  EXPECT_EQ(FactoryDictionary::Entries().size(), 1U);
  EXPECT_EQ(FactoryDictionary::EntriesMade(), 1);
  standin::Reset();
}

TEST(Loading, EachLoadRunsTheRegistrationAgain) {
  standin::Reset();
  FactoryDictionary::Clear();
  AttachFramework();
  for (int load = 1; load <= 2; ++load) {
    std::string error;
    auto plugin = loader::PluginLibrary::Load(testsupport::PluginPath(), error);
    ASSERT_NE(plugin, nullptr) << error;
    EXPECT_EQ(FactoryDictionary::EntriesMade(), load);
    EXPECT_EQ(FactoryDictionary::Find("QELPrtTRCrossHighlightCmd"),
              plugin->Symbol("fctCreateQELPrtTRCrossHighlightCmd"));
  }
  standin::Reset();
}

TEST(Loading, TheMarkerAnswersOneAndCallsNothing) {
  standin::Reset();
  AttachFramework();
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
  standin::Reset();
}

}  // namespace
