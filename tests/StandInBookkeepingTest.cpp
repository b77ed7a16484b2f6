// The stand-in's bookkeeping: the address table under the object registry
// and the highlight set, labels and counts by address, the names the journal
// gives deleted objects, the reuse of path elements' blocks, the event
// service's subscriptions while it delivers, the highlight set's order, and
// the lists' storage count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "QELCSOChangeNotification.h"
#include "QELListPtrQELPathElement.h"
#include "standin/HighlightSet.h"
#include "standin/ListStorage.h"
#include "standin/ModelElement.h"
#include "standin/ObjectRegistry.h"
#include "standin/QELCallbackManager.h"
#include "standin/SelectionSet.h"
#include "standin/StandIn.h"
#include "standin/Violations.h"
#include "standin/internal/AddressTable.h"
#include "support/HostWorld.h"

namespace {

using standin::ObjectRegistry;
using testsupport::JournalOf;
using Lines = std::vector<std::string>;

class Bookkeeping : public ::testing::Test {
 protected:
  void SetUp() override { standin::Reset(); }
  void TearDown() override {
    EXPECT_EQ(standin::Violations::Take(), Lines{});
    standin::Reset();
  }
};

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

TEST_F(Bookkeeping, ALabelledAddressIsNoLiveObjectAndAnObjectMadeThereStartsAfresh) {
  int value = 0;
  ObjectRegistry::SetLabel(&value, "value");
  EXPECT_EQ(standin::Describe(&value), "value");
  EXPECT_EQ(ObjectRegistry::ReferenceCount(reinterpret_cast<const QELBaseUnknown*>(&value)), -1);
  EXPECT_EQ(ObjectRegistry::LiveObjects().size(), 0U);
  ObjectRegistry::Forget(&value);
  EXPECT_NE(standin::Describe(&value), "value");

  // An object made at a labelled address starts unlabelled, with one
  // reference, and leaves nothing behind when it is destroyed.
  alignas(std::max_align_t) unsigned char block[sizeof(QELCSOChangeNotification)];
  ObjectRegistry::SetLabel(block, "what was here before");
  auto* made = ::new (block) QELCSOChangeNotification();
  EXPECT_NE(standin::Describe(made), "what was here before");
  EXPECT_EQ(ObjectRegistry::ReferenceCount(made), 1);
  EXPECT_EQ(ObjectRegistry::LiveObjects(), std::vector<const QELBaseUnknown*>{made});
  made->~QELCSOChangeNotification();
  EXPECT_FALSE(ObjectRegistry::IsLive(made));
  EXPECT_EQ(ObjectRegistry::LiveObjects().size(), 0U);
}

TEST_F(Bookkeeping, ALabelMadeFromAnotherKeepsTheTextItHadThen) {
  auto* element = new standin::ModelElement("Face.1");
  QELPathElement* path = element->GetPathElement();
  EXPECT_EQ(standin::Describe(path), "path(Face.1)");
  ObjectRegistry::SetLabel(element, "Face.renamed");
  EXPECT_EQ(standin::Describe(path), "path(Face.1)") << "as when the path was made";
  QELPathElement* second = element->GetPathElement();
  EXPECT_EQ(standin::Describe(second), "path(Face.renamed)");
  // The path now holds the last reference: its element goes with it, and
  // the journal still names the path by the text it had.
  element->Release();
  second->Release();
  EXPECT_EQ(JournalOf([&] { path->Release(); }), Lines{"path(Face.1).Release() -> 0"});
}

TEST_F(Bookkeeping, TheJournalNamesWhatTheHostDeletesByItsOwnLabel) {
  // The freed block of the first is likely the second's: the second is still
  // named as itself, not as what lived there before.
  auto* first = new standin::ModelElement("first");
  delete first;
  auto* second = new standin::ModelElement("second");
  EXPECT_EQ(JournalOf([&] { delete second; }), Lines{"QELBaseUnknown::operator delete(second)"});
}

// Path elements are made and freed by the million, and their blocks reused:
// made and freed in a mixed order, none may overlap another live one, and
// each keeps leading to its own element under its own name.
TEST_F(Bookkeeping, PathElementsMadeInReusedBlocksStayApart) {
  std::vector<standin::ModelElement*> elements;
  for (int index = 0; index < 30; ++index) {
    elements.push_back(new standin::ModelElement("e" + std::to_string(index)));
  }
  struct Held {
    QELPathElement* path;
    standin::ModelElement* element;
  };
  std::vector<Held> held;
  for (std::size_t round = 0; round < 20; ++round) {
    for (standin::ModelElement* element : elements) {
      held.push_back({element->GetPathElement(), element});
    }
    // Give back every third, oldest first.
    for (std::size_t index = round % 3; index < held.size(); index += 3) {
      held[index].path->Release();
      held[index].path = nullptr;
    }
    held.erase(std::remove_if(held.begin(), held.end(),
                              [](const Held& each) { return each.path == nullptr; }),
               held.end());
  }
  std::vector<std::uintptr_t> starts;
  for (const Held& each : held) {
    ASSERT_EQ(each.path->GetLeaf(), each.element);
    EXPECT_EQ(standin::Describe(each.path), "path(" + standin::Describe(each.element) + ")");
    starts.push_back(reinterpret_cast<std::uintptr_t>(each.path));
  }
  std::sort(starts.begin(), starts.end());
  for (std::size_t index = 1; index < starts.size(); ++index) {
    EXPECT_GE(starts[index] - starts[index - 1], sizeof(standin::PathElement)) << "blocks overlap";
  }
  for (standin::ModelElement* element : elements) {
    const auto own = std::count_if(held.begin(), held.end(),
                                   [&](const Held& each) { return each.element == element; });
    EXPECT_EQ(ObjectRegistry::ReferenceCount(element), 1 + own) << standin::Describe(element);
  }
  for (const Held& each : held) {
    each.path->Release();
  }
  for (standin::ModelElement* element : elements) {
    element->Release();
  }
}

class Ear : public QELEventSubscriber {
 public:
  Ear(std::vector<std::string>* heard, std::string name) : heard_(heard), name_(std::move(name)) {}
  int Listen(QELBaseUnknown* publisher) {
    publisher_ = publisher;
    return AddCallback(publisher, "QELCSOChangeNotification",
                       static_cast<QELSubscriberMethod>(&Ear::Hear), nullptr);
  }
  void Hear(const char* /*eventName*/, void* /*publisher*/, QELNotification* /*notification*/,
            void* /*data*/, int /*flags*/) {
    heard_->push_back(name_);
    for (const auto& [ear, handle] : toSilence) {
      ear->RemoveCallback(ear->publisher_, handle);
    }
    toSilence.clear();
  }
  // Other ears' subscriptions, taken out the next time this one hears.
  std::vector<std::pair<Ear*, int>> toSilence;

 private:
  std::vector<std::string>* heard_;
  std::string name_;
  QELBaseUnknown* publisher_ = nullptr;
};

TEST_F(Bookkeeping, SubscriptionsTakenOutDuringDeliveryAreNotCalledAndTheRestKeepTheirOrder) {
  std::vector<std::string> heard;
  auto* selection = new standin::SelectionSet("selection");
  std::vector<Ear*> ears;
  std::vector<int> handles;
  for (int index = 0; index < 10; ++index) {
    ears.push_back(new Ear(&heard, "ear" + std::to_string(index)));
    handles.push_back(ears.back()->Listen(selection));
  }
  // One in the middle takes out more than half of them while it is called,
  // most of them already called, one not yet.
  for (std::size_t index : std::vector<std::size_t>{0, 1, 2, 3, 4, 6}) {
    ears[5]->toSilence.emplace_back(ears[index], handles[index]);
  }
  selection->Publish();
  EXPECT_EQ(heard, (Lines{"ear0", "ear1", "ear2", "ear3", "ear4", "ear5", "ear7", "ear8", "ear9"}));
  EXPECT_EQ(QELCallbackManager::Instance().SubscriptionCount(), 4U);

  // Later subscriptions come after the earlier ones, whatever was taken out.
  heard.clear();
  handles[3] = ears[3]->Listen(selection);
  selection->Publish();
  EXPECT_EQ(heard, (Lines{"ear5", "ear7", "ear8", "ear9", "ear3"}));
  for (std::size_t index : std::vector<std::size_t>{3, 5, 7, 8, 9}) {
    EXPECT_EQ(ears[index]->RemoveCallback(selection, handles[index]), S_OK) << index;
  }
  EXPECT_EQ(QELCallbackManager::Instance().SubscriptionCount(), 0U);
  for (Ear* ear : ears) {
    ear->Release();
  }
  selection->Release();
}

TEST_F(Bookkeeping, ListsCountTheStorageTheyHold) {
  const std::size_t before = standin::ListStorage::BytesHeld();
  {
    QELListPtrQELPathElement list(4);
    EXPECT_EQ(standin::ListStorage::BytesHeld() - before, 4 * sizeof(void*));
    for (int entry = 0; entry < 9; ++entry) {
      list.Append(nullptr);
    }
    // 4, grown to 8, then to 16.
    EXPECT_EQ(standin::ListStorage::BytesHeld() - before, 16 * sizeof(void*));
    list.RemoveAll(QELCollec::KeepStorage);
    EXPECT_EQ(standin::ListStorage::BytesHeld() - before, 16 * sizeof(void*));
    list.RemoveAll(QELCollec::ReleaseStorage);
    EXPECT_EQ(standin::ListStorage::BytesHeld(), before);
    list.Append(nullptr);
  }
  EXPECT_EQ(standin::ListStorage::BytesHeld(), before);
}

TEST_F(Bookkeeping, AnObjectHighlightedAgainArrivesLast) {
  auto* highlight = new standin::HighlightSet("highlight");
  std::vector<standin::ModelElement*> elements;
  for (const char* name : {"a", "b", "c"}) {
    elements.push_back(new standin::ModelElement(name));
    highlight->Insert(elements.back());
  }
  QELPathElement* pathOfA = elements[0]->GetPathElement();
  highlight->Remove(pathOfA);
  highlight->Insert(elements[0]);
  highlight->Insert(elements[1]);
  const std::vector<std::pair<const QELBaseUnknown*, int>> entries = {
      {elements[1], 2}, {elements[2], 1}, {elements[0], 1}};
  EXPECT_EQ(highlight->Entries(), entries);
  EXPECT_EQ(highlight->Size(), 3U);
  pathOfA->Release();
  for (standin::ModelElement* element : elements) {
    element->Release();
  }
  highlight->Release();
}

}  // namespace
