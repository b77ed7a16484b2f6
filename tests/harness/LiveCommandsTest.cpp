// The live commands of a run: found by number, the latest known, the order
// made kept through ends in any order, unnumbered commands only in that order.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "harness/EventCheck.h"
#include "harness/LiveCommands.h"

namespace {

using Live = harness::LiveCommands<std::string>;

Live Made(const std::vector<int>& numbers) {
  Live live;
  for (int number : numbers) {
    live.Add(number, "c" + std::to_string(number));
  }
  return live;
}

struct Ending {
  const char* name;
  std::vector<int> made;  // 0 for a command without a number
  std::vector<int> ended;
  int latest;
  std::vector<int> numbers;
  std::vector<std::string> left;  // oldest first
};

void PrintTo(const Ending& row, std::ostream* out) { *out << row.name; }

class LiveCommandsEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(LiveCommandsEnding, KeepsTheRestInTheOrderMade) {
  const Ending& row = GetParam();
  Live live = Made(row.made);
  for (int number : row.ended) {
    ASSERT_NE(live.Find(number), nullptr) << number;
    live.Remove(number);
    EXPECT_EQ(live.Find(number), nullptr) << number;
  }
  EXPECT_EQ(live.Latest(), row.latest);
  EXPECT_EQ(live.Numbers(), row.numbers);
  for (std::size_t index = 0; index < row.numbers.size(); ++index) {
    EXPECT_EQ(live.NumberAt(index), row.numbers[index]);
  }
  EXPECT_EQ(live.TakeAll(), row.left);
  EXPECT_TRUE(live.Empty());
  EXPECT_EQ(live.Latest(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LiveCommandsEnding,
    ::testing::Values(
        Ending{"none_ended", {1, 2, 3}, {}, 3, {1, 2, 3}, {"c1", "c2", "c3"}},
        Ending{"latest_first", {1, 2, 3}, {3, 2}, 1, {1}, {"c1"}},
        Ending{"middle", {1, 2, 3}, {2}, 3, {1, 3}, {"c1", "c3"}},
        Ending{"oldest", {1, 2, 3}, {1}, 3, {2, 3}, {"c2", "c3"}},
        Ending{"oldest_then_the_next", {1, 2, 3}, {1, 2}, 3, {3}, {"c3"}},
        Ending{"latest_then_the_one_before", {1, 2, 3, 4}, {4, 3}, 2, {1, 2}, {"c1", "c2"}},
        Ending{"all", {1, 2}, {1, 2}, 0, {}, {}},
        Ending{"unnumbered_is_never_the_latest", {1, 0, 2}, {2}, 1, {1}, {"c1", "c0"}},
        Ending{"unnumbered_keeps_its_place", {0, 1, 0, 2}, {1}, 2, {2}, {"c0", "c0", "c2"}}),
    [](const ::testing::TestParamInfo<Ending>& row) { return std::string(row.param.name); });

// What a scenario's steps may refer to: the check numbers commands as the
// interpreter does and refuses what cannot happen where it stands.
TEST(EventCheck, NumbersCreationsAndRefusesWhatCannotHappen) {
  namespace event = harness::event;
  using Problem = harness::EventCheck::Problem;
  harness::Fault allocation;
  allocation.kind = harness::FaultKind::Allocation;
  harness::EventCheck check;
  EXPECT_EQ(check.Apply(event::End{}), Problem::NothingLive);
  EXPECT_EQ(check.Apply(event::Identity{}), Problem::NothingLive);
  EXPECT_EQ(check.Apply(event::Create{}), Problem::None);
  EXPECT_EQ(check.Apply(event::InjectFault{allocation}, 7), Problem::None);
  EXPECT_EQ(check.Apply(event::InjectFault{allocation}), Problem::FaultActive);
  EXPECT_EQ(check.Faults().Since(allocation), 7);
  // Its allocation fails: no number taken.
  EXPECT_EQ(check.Apply(event::Create{}), Problem::None);
  EXPECT_EQ(check.Apply(event::Heal{}), Problem::None);
  EXPECT_EQ(check.Apply(event::Heal{}), Problem::NothingToHeal);
  EXPECT_EQ(check.Apply(event::Heal{allocation}), Problem::FaultInactive);
  EXPECT_EQ(check.Apply(event::Create{}), Problem::None);
  EXPECT_EQ(check.Made(), 2);
  EXPECT_EQ(check.Apply(event::End{3, event::Ending::Full}), Problem::NotLive);
  EXPECT_EQ(check.Apply(event::End{2, event::Ending::RequestOnly}), Problem::None);
  // Still live after only a request.
  EXPECT_EQ(check.Apply(event::End{2, event::Ending::DeleteOnly}), Problem::None);
  EXPECT_EQ(check.Apply(event::End{2, event::Ending::Full}), Problem::NotLive);
  EXPECT_EQ(check.Apply(event::End{}), Problem::None);
  EXPECT_TRUE(check.Commands().Empty());
  // Feasible drops what cannot happen and keeps the rest in order.
  const std::vector<harness::HostEvent> run = {event::End{}, event::Create{},
                                               event::Heal{allocation}, event::End{1}};
  EXPECT_EQ(harness::Feasible(run).size(), 2U);
}

}  // namespace
