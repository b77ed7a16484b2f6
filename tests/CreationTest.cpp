// The creation function allocates one instance through the components'
// allocator and constructs it there; a failed allocation gives null alone.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "harness/EventInterpreter.h"
#include "harness/HostEvent.h"
#include "standin/Allocator.h"
#include "standin/EventService.h"
#include "standin/Framework.h"
#include "standin/HostCore.h"
#include "support/HostWorld.h"

namespace {

using testsupport::JournalOf;

using Creation = testsupport::HostWorld;

// The instance size is the one the meta-class is given: the same value for both.
TEST_F(Creation, EachCallAsksForTheInstanceSizeAndGivesADistinctObject) {
  std::set<standin::HostObject*> made;
  for (int call = 0; call < 3; ++call) {
    const long before = standin::Allocator::RequestCount();
    standin::HostObject* command = CreateCommand();
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(standin::Allocator::RequestCount(), before + 1);
    const auto* meta =
        static_cast<const QelMetaClassRecord*>(standin::objects::MetaObjectOf(command));
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(standin::Allocator::LastRequestedSize(),
              static_cast<std::size_t>(meta->instanceSize));
    made.insert(command);
  }
  EXPECT_EQ(made.size(), 3U);
  for (standin::HostObject* command : made) {
    EndCommand(command);
  }
}

TEST_F(Creation, AFailedAllocationGivesNullAndNothingElseHappens) {
  // The size a creation asks for, from the one the fixture made.
  const std::size_t instanceSize = InstanceSize();
  ASSERT_NE(instanceSize, 0U);

  Inject(harness::FaultKind::Allocation);
  harness::StepRecord record;
  const auto journal = JournalOf([&] { record = Apply(harness::event::Create{}); });
  const std::vector<std::pair<std::string, std::string>> notes = {
      {"made", "nothing: the creation function gave null"}};
  EXPECT_EQ(record.notes, notes);
  const std::vector<std::string> expected = {"QELBaseUnknown::operator new(" +
                                             std::to_string(instanceSize) + ") -> null"};
  EXPECT_EQ(journal, expected);
  EXPECT_EQ(standin::EventService::SubscriptionCount(), 0U);
}

}  // namespace
