// The address table under the object registry and the highlight set: every
// address apart whatever its neighbours, and freed entries reused.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "standin/internal/AddressTable.h"

namespace {

// Addresses inside one buffer: neighbours in one 16-byte granule, in the next
// granule, and far apart in other blocks of the table.
const void* At(const std::vector<char>& buffer, std::size_t offset) {
  return buffer.data() + offset;
}

TEST(AddressTable, KeepsEveryAddressApartWhateverItsNeighbours) {
  std::vector<char> buffer(1 << 20);
  struct Step {
    const char* what;
    bool insert;  // else erase
    std::size_t offset;
  };
  // Offsets 0, 8 and 4 share a granule; 16 is the next; 300000 another block.
  const Step steps[] = {
      {"first of a granule", true, 0},     {"same granule", true, 8},
      {"same granule again", true, 4},     {"next granule", true, 16},
      {"another block", true, 300000},     {"the granule's first goes", false, 0},
      {"the crowded ones stay", true, 12}, {"the first comes back", true, 0},
      {"a crowded one goes", false, 8},    {"far one goes", false, 300000},
  };
  standin::AddressTable<int> table;
  std::map<const void*, int> expected;
  int value = 0;
  for (const Step& step : steps) {
    const void* address = At(buffer, step.offset);
    if (step.insert) {
      auto [slot, made] = table.Insert(address);
      ASSERT_TRUE(made) << step.what;
      *slot = ++value;
      expected[address] = value;
    } else {
      EXPECT_TRUE(table.Erase(address)) << step.what;
      EXPECT_FALSE(table.Erase(address)) << step.what << ", twice";
      expected.erase(address);
    }
    std::map<const void*, int> seen;
    table.ForEach([&](const void* key, int held) { EXPECT_TRUE(seen.emplace(key, held).second); });
    EXPECT_EQ(seen, expected) << step.what;
    EXPECT_EQ(table.Size(), expected.size()) << step.what;
    for (const auto& [key, held] : expected) {
      ASSERT_NE(table.Find(key), nullptr) << step.what;
      EXPECT_EQ(*table.Find(key), held) << step.what;
    }
    const std::size_t probes[] = {1, 2, 20, 32, 299999, 300001};
    for (std::size_t probe : probes) {
      EXPECT_EQ(table.Find(At(buffer, probe)), nullptr) << step.what << " at " << probe;
    }
  }
  EXPECT_FALSE(table.Insert(At(buffer, 4)).second) << "an address already held is not made anew";
}

TEST(AddressTable, ReusesFreedEntriesAcrossManyBlocks) {
  std::vector<char> buffer(4 << 20);
  standin::AddressTable<std::size_t> table;
  // Where the table keeps the value of each address given; only while no
  // insertion comes between.
  const auto storage = [&](const std::vector<std::size_t>& offsets) {
    std::set<const std::size_t*> kept;
    for (std::size_t offset : offsets) {
      kept.insert(table.Find(At(buffer, offset)));
    }
    return kept;
  };
  // Every 48 bytes, as a heap lays out objects, over 64 blocks.
  std::vector<std::size_t> held;
  for (std::size_t offset = 0; offset < buffer.size(); offset += 48) {
    *table.Insert(At(buffer, offset)).first = offset;
    held.push_back(offset);
  }
  const std::set<const std::size_t*> first = storage(held);
  // Every other one goes and another comes 8 bytes on, three times over:
  // each into the entry just freed, so that none moves and none is added.
  for (int round = 1; round <= 3; ++round) {
    for (std::size_t index = 0; index < held.size(); index += 2) {
      ASSERT_TRUE(table.Erase(At(buffer, held[index]))) << held[index];
      held[index] += 8;
      auto [slot, made] = table.Insert(At(buffer, held[index]));
      ASSERT_TRUE(made) << held[index];
      *slot = held[index];
    }
    EXPECT_EQ(storage(held), first) << "round " << round;
    EXPECT_EQ(table.Size(), held.size()) << "round " << round;
  }
  for (std::size_t index = 0; index < held.size(); ++index) {
    const std::size_t* value = table.Find(At(buffer, held[index]));
    ASSERT_NE(value, nullptr) << held[index];
    EXPECT_EQ(*value, held[index]);
    if (index % 2 == 0) {
      EXPECT_EQ(table.Find(At(buffer, held[index] - 8)), nullptr) << held[index] - 8;
    }
  }
}

}  // namespace
