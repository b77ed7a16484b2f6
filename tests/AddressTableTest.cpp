// The address table under the object registry and the highlight set: every
// address apart whatever its neighbours, and freed entries reused.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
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
  // Every 48 bytes, as a heap lays out objects, over 64 blocks; half go, then come back.
  for (int round = 0; round < 3; ++round) {
    for (std::size_t offset = 0; offset < buffer.size(); offset += 48) {
      *table.Insert(At(buffer, offset)).first = offset;
    }
    for (std::size_t offset = 0; offset < buffer.size(); offset += 96) {
      ASSERT_TRUE(table.Erase(At(buffer, offset)));
    }
  }
  std::size_t held = 0;
  for (std::size_t offset = 0; offset < buffer.size(); offset += 48) {
    const std::size_t* value = table.Find(At(buffer, offset));
    if (offset % 96 == 0) {
      EXPECT_EQ(value, nullptr) << offset;
    } else {
      ASSERT_NE(value, nullptr) << offset;
      EXPECT_EQ(*value, offset);
      ++held;
    }
  }
  EXPECT_EQ(table.Size(), held);
}

}  // namespace
