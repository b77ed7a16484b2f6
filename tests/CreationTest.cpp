// The creation function allocates one instance through the components'
// allocator and constructs it there; a failed allocation gives null alone.
#include <gtest/gtest.h>

#include <set>

#include "QELPrtTRCrossHighlightCmd.h"
#include "standin/Allocator.h"
#include "standin/QELCallbackManager.h"
#include "support/HostWorld.h"

namespace {

using testsupport::JournalOf;

using Creation = testsupport::HostWorld;

TEST_F(Creation, EachCallAsksForTheInstanceSizeAndGivesADistinctObject) {
  std::set<QELBaseUnknown*> made;
  for (int call = 0; call < 3; ++call) {
    const long before = standin::Allocator::RequestCount();
    QELBaseUnknown* command = CreateCommand();
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(standin::Allocator::RequestCount(), before + 1);
    EXPECT_EQ(standin::Allocator::LastRequestedSize(), sizeof(QELPrtTRCrossHighlightCmd));
    made.insert(command);
  }
  EXPECT_EQ(made.size(), 3U);
  for (QELBaseUnknown* command : made) {
    EndCommand(command);
  }
}

TEST_F(Creation, AFailedAllocationGivesNullAndNothingElseHappens) {
  standin::Allocator::FailNext(1);
  QELBaseUnknown* command = reinterpret_cast<QELBaseUnknown*>(1);
  const auto journal = JournalOf([&] { command = CreateCommand(); });
  EXPECT_EQ(command, nullptr);
  const std::vector<std::string> expected = {"QELBaseUnknown::operator new(" +
                                             std::to_string(sizeof(QELPrtTRCrossHighlightCmd)) +
                                             ") -> null"};
  EXPECT_EQ(journal, expected);
  EXPECT_EQ(QELCallbackManager::Instance().SubscriptionCount(), 0U);
}

}  // namespace
