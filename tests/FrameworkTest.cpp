// The host framework as plug-ins see it, run against each framework build:
// every call is made through the probe, compiled in that build's ABI, so that
// no build of the framework can be laxer than another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "standin/Allocator.h"
#include "standin/AssociativeHighlight.h"
#include "standin/ComponentRegistry.h"
#include "standin/EventService.h"
#include "standin/FactoryDictionary.h"
#include "standin/ForgedNotification.h"
#include "standin/HighlightSet.h"
#include "standin/HostCore.h"
#include "standin/ListStorage.h"
#include "standin/ModelElement.h"
#include "standin/ObjectRegistry.h"
#include "standin/ObjectSet.h"
#include "standin/SelectionSet.h"
#include "standin/StandIn.h"
#include "standin/Violations.h"
#include "support/HostWorld.h"
#include "support/Probe.h"

namespace {

using standin::HostObject;
using standin::ObjectRegistry;
using testsupport::JournalOf;
using Lines = std::vector<std::string>;

class Framework : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests compare exact totals and numbered labels such as notification#1, so nothing may
    // carry over from the test before.
    standin::Reset();
    probe = testsupport::Probe();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies use `probe`
    // without checking it.
    ASSERT_NE(probe, nullptr);
  }
  // The reports made while `step` runs.
  static Lines ReportsOf(const std::function<void()>& step) {
    // Called only to empty the record: reports left by earlier steps would otherwise be returned
    // as if `step` had made them.
    standin::Violations::Take();
    step();
    return standin::Violations::Take();
  }
  // The stand-in's own objects, given back as the host gives them back.
  static void GiveBack(const std::vector<HostObject*>& objects) {
    for (HostObject* object : objects) {
      // `probe->release` cannot do this job: a plug-in's Release on the host's last reference is
      // refused and reported, as the first test shows.
      ObjectRegistry::ReleaseHostReference(object);
    }
  }
  // The element comes with one reference, which is the host's, so a test that makes one passes it
  // to `GiveBack` at its end.
  static HostObject* Element(const std::string& name) {
    return standin::ModelElement::Make(name)->Object();
  }

  // Set anew for each test and not freed by the fixture.
  const QelProbe* probe = nullptr;
};

TEST_F(Framework, TheLastReleaseFreesTheObjectAndTheHostsReferenceIsKeptApart) {
  HostObject* element = Element("element");
  // The count runs 1 for the host, 2 after the probe's AddRef and 1 after its Release. The second
  // Release has nothing of the plug-in's to give back, so it answers 1 again and the element stays
  // live.
  EXPECT_EQ(ObjectRegistry::ReferenceCount(element), 1);
  EXPECT_EQ(probe->addRef(element), 2UL);
  EXPECT_EQ(probe->release(element), 1UL);
  // The one reference left is the host's: a plug-in cannot give it back.
  EXPECT_EQ(ReportsOf([&] { EXPECT_EQ(probe->release(element), 1UL); }),
            Lines{"Release on element below the references the host holds: it gave back one it "
                  "never took, and stays live for the host"});
  EXPECT_TRUE(ObjectRegistry::IsLive(element));

  // What a plug-in is handed, it gives back, and the last Release frees it.
  void* path = probe->pathElement(element);
  EXPECT_EQ(ObjectRegistry::ReferenceCount(path), 1);
  EXPECT_EQ(JournalOf([&] { probe->release(path); }), Lines{"path(element).Release() -> 0"});
  EXPECT_FALSE(ObjectRegistry::IsLive(path));
  // An address with no live object counts as -1, which keeps it apart from any real count.
  EXPECT_EQ(ObjectRegistry::ReferenceCount(path), -1);
  GiveBack({element});
  EXPECT_FALSE(ObjectRegistry::IsLive(element));
}

// The object is named even though it is gone: here its block outlives it,
// labelled again, so that the call itself is safe.
TEST_F(Framework, ACountOnAnObjectThatIsNotLiveIsReportedWithTheObjectsName) {
  // Units of `max_align_t` give the block an alignment fit for ordinary objects. The division
  // rounds down, so one unit is added: with 16-byte units, 40 bytes give 40 / 16 + 1 = 3 units, or
  // 48 bytes.
  std::vector<std::max_align_t> block(probe->notificationSize / sizeof(std::max_align_t) + 1);
  void* gone = probe->placeNotification(block.data());
  probe->endPlacedNotification(gone);
  // The label has to come after the end of the object, since destruction clears what the registry
  // knew about the address.
  ObjectRegistry::SetLabel(gone, "gone");
  EXPECT_EQ(ReportsOf([&] { EXPECT_EQ(probe->baseAddRef(gone), 0UL); }),
            Lines{"AddRef on gone, an object that is not live"});
  EXPECT_EQ(ReportsOf([&] { EXPECT_EQ(probe->baseRelease(gone), 0UL); }),
            Lines{"Release on gone, an object that is not live"});
  // The label belongs to the address, and the vector is about to free it; a later object there
  // must not be found under this name.
  ObjectRegistry::Forget(gone);
}

// An object made at a labelled address starts unlabelled, with one
// reference, and leaves nothing behind when it is destroyed.
TEST_F(Framework, AnObjectMadeWhereALabelWasStartsAfresh) {
  std::vector<std::max_align_t> block(probe->notificationSize / sizeof(std::max_align_t) + 1);
  ObjectRegistry::SetLabel(block.data(), "what was here before");
  EXPECT_EQ(ObjectRegistry::ReferenceCount(block.data()), -1) << "a label is no live object";
  void* made = probe->placeNotification(block.data());
  EXPECT_NE(standin::Describe(made), "what was here before");
  EXPECT_EQ(ObjectRegistry::ReferenceCount(made), 1);
  EXPECT_EQ(ObjectRegistry::LiveObjects(),
            std::vector<HostObject*>{static_cast<HostObject*>(made)});
  // The object is ended in place and not released, because its storage belongs to the vector and
  // must not go to the framework's allocator.
  probe->endPlacedNotification(made);
  EXPECT_FALSE(ObjectRegistry::IsLive(made));
  EXPECT_EQ(ObjectRegistry::LiveObjects().size(), 0U);
}

TEST_F(Framework, TheAllocatorCanBeMadeToFailAndRecordsWhatWasAsked) {
  // Just the next request fails. The refused one is recorded all the same: its 40 bytes are the
  // last size asked for, and it is one of the two requests counted below.
  standin::Allocator::FailNext(1);
  EXPECT_EQ(probe->objectNew(40), nullptr);
  EXPECT_EQ(standin::Allocator::LastRequestedSize(), 40U);
  void* memory = probe->objectNew(48);
  EXPECT_NE(memory, nullptr);
  EXPECT_EQ(standin::Allocator::RequestCount(), 2);
  probe->objectDelete(memory);
}

TEST_F(Framework, OneMetaClassPerNameWithItsBaseAndItsNameInTheSecondWord) {
  void* command = probe->commandMetaObject();
  void* made = probe->retrieveMetaObject("Probe", 1, command, "QELNull", "Tests", 8);
  // Asking again with the same arguments gives the same address, so one class has one meta object
  // however often it is retrieved.
  EXPECT_EQ(probe->retrieveMetaObject("Probe", 1, command, "QELNull", "Tests", 8), made);
  // This compares addresses, not text: the meta object is read as an array of pointers, and its
  // second entry must be the very pointer that `metaName` returns.
  EXPECT_EQ(reinterpret_cast<const char* const*>(made)[1], probe->metaName(made));
  EXPECT_STREQ(probe->metaName(made), "Probe");
  // The first four are the class itself and the classes above it. The others must fail: "QELCSO"
  // is not in that chain, "probe" differs in case, and the empty name matches no class.
  const std::pair<const char*, int> kinds[] = {{"Probe", 1},
                                               {"QELCommand", 1},
                                               {"QELEventSubscriber", 1},
                                               {"QELBaseUnknown", 1},
                                               {"QELCSO", 0},
                                               {"probe", 0},
                                               {"", 0}};
  for (const auto& [kind, answer] : kinds) {
    EXPECT_EQ(probe->metaIsAKindOf(made, kind), answer) << kind;
  }
  EXPECT_EQ(probe->metaIsAKindOf(made, nullptr), 0);
  // The name is already known with `command` as its base, so asking for it with a null base
  // contradicts the first call and gives exactly one report.
  EXPECT_EQ(ReportsOf([&] {
              probe->retrieveMetaObject("Probe", 1, nullptr, "QELNull", "Tests", 8);
            }).size(),
            1U);
}

TEST_F(Framework, StringsCompareExactlyAndCopyWhole) {
  // The pairs differ in nothing, in case, by a trailing space, in nothing while empty, and by one
  // side being empty. The expected answer is worked out with `std::string`, which compares every
  // character.
  const std::pair<const char*, const char*> pairs[] = {
      {"Select", "Select"}, {"Select", "select"}, {"Select", "Select "}, {"", ""}, {"a", ""}};
  for (const auto& [left, right] : pairs) {
    EXPECT_EQ(probe->stringsEqual(left, right), std::string(left) == right ? 1 : 0)
        << left << "|" << right;
  }
  char copy[16];
  // The result is the length without the terminator: "name" gives 4, though five bytes are written
  // to `copy`.
  EXPECT_EQ(probe->stringCopy("name", copy, sizeof copy), 4);
  EXPECT_STREQ(copy, "name");
  EXPECT_EQ(probe->stringCopy("", copy, sizeof copy), 0);
  EXPECT_STREQ(copy, "");
}

TEST_F(Framework, ListsCountFromOneHoldNullsAndGrowWithoutLosingEntries) {
  void* list = probe->newList(0);
  std::vector<int> values(10000);
  for (std::size_t index = 0; index < values.size(); ++index) {
    // Append answers the position of the new entry, counted from one, so index 0 gives 1. Indexes
    // 0, 7, 14 and so on are appended as null, and a null takes up a position like any other
    // entry.
    EXPECT_EQ(probe->listAppend(list, index % 7 == 0 ? nullptr : &values[index]),
              static_cast<int>(index) + 1);
  }
  // Fatal, because the loop below reads every one of these positions.
  ASSERT_EQ(probe->listSize(list), 10000);
  for (std::size_t index = 0; index < values.size(); ++index) {
    void* expected = index % 7 == 0 ? nullptr : &values[index];
    ASSERT_EQ(probe->listEntry(list, static_cast<int>(index) + 1), expected) << index;
  }
  // Positions 0 and 10001 lie just outside either end. Each answers null and is reported, whereas
  // a null stored inside the range is read without a report.
  EXPECT_EQ(ReportsOf([&] { EXPECT_EQ(probe->listPath(list, 0), nullptr); }),
            Lines{"paths#1[0] outside 1..10000"});
  EXPECT_EQ(ReportsOf([&] { EXPECT_EQ(probe->listPath(list, 10001), nullptr); }),
            Lines{"paths#1[10001] outside 1..10000"});
  // The next test shows the difference between the two values: 1 keeps the storage and 0 gives it
  // back. Either way the list must be empty afterwards, and the next entry must land at position
  // 1.
  for (int handling : {1, 0}) {
    probe->listAppend(list, nullptr);
    probe->listRemoveAll(list, handling);
    EXPECT_EQ(probe->listSize(list), 0);
    probe->listAppend(list, &values[1]);
    EXPECT_EQ(probe->listEntry(list, 1), &values[1]);
    probe->listRemoveAll(list, handling);
  }
  probe->deleteList(list);
}

TEST_F(Framework, ListsCountTheStorageTheyHold) {
  // The bytes held are a total over all lists, so the checks look at the difference from this
  // starting value.
  const std::size_t before = standin::ListStorage::BytesHeld();
  void* list = probe->newList(4);
  EXPECT_EQ(standin::ListStorage::BytesHeld() - before, 4 * sizeof(void*));
  for (int entry = 0; entry < 9; ++entry) {
    probe->listAppend(list, nullptr);
  }
  // 4, grown to 8, then to 16.
  EXPECT_EQ(standin::ListStorage::BytesHeld() - before, 16 * sizeof(void*));
  // The same 16 slots are still held after emptying with 1, ready for new entries; emptying with 0
  // then returns to the starting value.
  probe->listRemoveAll(list, 1);
  EXPECT_EQ(standin::ListStorage::BytesHeld() - before, 16 * sizeof(void*));
  probe->listRemoveAll(list, 0);
  EXPECT_EQ(standin::ListStorage::BytesHeld(), before);
  // The list holds no storage at this point. One more entry makes it take some again, so that
  // deleting the list has something to give back.
  probe->listAppend(list, nullptr);
  probe->deleteList(list);
  EXPECT_EQ(standin::ListStorage::BytesHeld(), before);
}

TEST_F(Framework, SelectionsAndAnswerSetsCountFromTheirOwnStartAndReportPositionsOutside) {
  HostObject* element = Element("element");
  standin::SelectionSet* selection = standin::SelectionSet::Make("selection");
  selection->Replace({element, nullptr});
  // The null counts as an element: the size is 2, and position 2 answers null without being out of
  // range.
  EXPECT_EQ(probe->selectionSize(selection->Object()), 2);
  EXPECT_EQ(probe->selectionElement(selection->Object(), 1), element);
  EXPECT_EQ(probe->selectionElement(selection->Object(), 2), nullptr);
  EXPECT_EQ(ReportsOf([&] { probe->selectionElement(selection->Object(), 0); }),
            Lines{"selection.GetElement(0) outside 1..2"});

  HostObject* set = standin::ObjectSet::Make("set", {element, nullptr})->Object();
  // Unlike the selection, the set counts from zero, so its two entries are at 0 and 1, and 2 is
  // already outside.
  EXPECT_EQ(probe->setSize(set), 2);
  EXPECT_EQ(probe->setEntry(set, 0), element);
  EXPECT_EQ(probe->setEntry(set, 1), nullptr);
  EXPECT_EQ(ReportsOf([&] { EXPECT_EQ(probe->setEntry(set, 2), nullptr); }),
            Lines{"set[2] outside 0..1"});
  EXPECT_EQ(ReportsOf([&] { EXPECT_EQ(probe->setEntry(set, -1), nullptr); }),
            Lines{"set[-1] outside 0..1"});
  // An answer set is handed over: its one reference is the caller's.
  probe->release(set);
  GiveBack({selection->Object(), element});
}

// Tells what a listener hears, as one line each.
struct Ears {
  // One line for each delivery, in the order of the calls; tests clear it between deliveries to
  // look at the later ones alone.
  Lines heard;
  // A static function can be handed over as a plain pointer, so the object arrives as `context`.
  // That must be the `Ears` given to `newListener`, and it has to outlive every delivery to that
  // listener.
  static void Heard(void* context, void* listener, const char* eventName, void* /*publisher*/,
                    void* notification, void* data) {
    // The last word describes the data given at subscription: with null data the line reads "first
    // heard QELCSOChangeNotification notification#1 null".
    static_cast<Ears*>(context)->heard.push_back(standin::Describe(listener) + " heard " +
                                                 eventName + " " + standin::Describe(notification) +
                                                 " " + standin::Describe(data));
  }
};

TEST_F(Framework, TheEventServiceDeliversToEachSubscriptionUntilItIsRemoved) {
  Ears ears;
  standin::SelectionSet* selection = standin::SelectionSet::Make("selection");
  void* publisher = selection->Object();
  void* first = probe->newListener(&Ears::Heard, &ears);
  void* second = probe->newListener(&Ears::Heard, &ears);
  ObjectRegistry::SetLabel(first, "first");
  ObjectRegistry::SetLabel(second, "second");

  // The three subscriptions differ on purpose. The second passes the publisher as its data, which
  // comes back as "selection" in the line heard, and the third waits for another event name, so
  // publishing the selection does not reach it.
  const int one = probe->listen(first, publisher, "QELCSOChangeNotification", nullptr);
  const int two = probe->listen(second, publisher, "QELCSOChangeNotification", publisher);
  const int other = probe->listen(second, publisher, "SomethingElse", nullptr);
  EXPECT_NE(one, 0);
  EXPECT_NE(two, 0);
  EXPECT_NE(one, two);
  EXPECT_NE(other, two);
  selection->Publish();
  EXPECT_EQ(ears.heard, (Lines{"first heard QELCSOChangeNotification notification#1 null",
                               "second heard QELCSOChangeNotification notification#1 selection"}));

  // A subscription removed while being delivered, and one removed before.
  ears.heard.clear();
  // `first` takes out its own subscription on hearing the next notification, so of the two
  // published below it hears notification#2 and not the one after.
  probe->silenceOnHearing(first, first, publisher, one);
  EXPECT_EQ(probe->stopListening(second, publisher, two), 0);
  selection->Publish();
  selection->Publish();
  EXPECT_EQ(ears.heard, Lines{"first heard QELCSOChangeNotification notification#2 null"});
  // Left over is `other`, which no delivery has touched.
  EXPECT_EQ(standin::EventService::SubscriptionCount(), 1U);

  EXPECT_EQ(ReportsOf([&] { EXPECT_LT(probe->stopListening(second, publisher, two), 0); }),
            Lines{"second.RemoveCallback(selection, 2) of no such subscription"});
  // This handle is still in force, but it is the second listener's. The subscriber has to match as
  // well as the number, or one listener could end another's subscription.
  EXPECT_EQ(ReportsOf([&] { EXPECT_LT(probe->stopListening(first, publisher, other), 0); }),
            Lines{"first.RemoveCallback(selection, 3) of no such subscription"});

  standin::EventService::RefuseSubscriptions(true);
  // A refused subscription answers 0, which is why the handles of working ones are checked to be
  // other than 0.
  EXPECT_EQ(probe->listen(first, publisher, "QELCSOChangeNotification", nullptr), 0);
  standin::EventService::RefuseSubscriptions(false);

  // Destroying a subscriber that is still subscribed is reported, and ends it.
  EXPECT_EQ(ReportsOf([&] { probe->release(second); }),
            Lines{"second destroyed while still subscribed"});
  // `second` still held `other` when it was destroyed; the subscription went with it, so no later
  // event can be delivered to a freed listener.
  EXPECT_EQ(standin::EventService::SubscriptionCount(), 0U);
  probe->release(first);
  GiveBack({selection->Object()});
}

// One in the middle takes out more than half of them while it is called,
// most of them already called, one not yet; later subscriptions come after
// the earlier ones, whatever was taken out.
TEST_F(Framework, SubscriptionsTakenOutDuringDeliveryAreNotCalledAndTheRestKeepTheirOrder) {
  Ears ears;
  standin::SelectionSet* selection = standin::SelectionSet::Make("selection");
  void* publisher = selection->Object();
  std::vector<void*> listeners;
  std::vector<int> handles;
  for (int index = 0; index < 10; ++index) {
    listeners.push_back(probe->newListener(&Ears::Heard, &ears));
    ObjectRegistry::SetLabel(listeners.back(), "ear" + std::to_string(index));
    handles.push_back(
        probe->listen(listeners.back(), publisher, "QELCSOChangeNotification", nullptr));
  }
  // On hearing, ear5 takes out these six of the ten. Ears 0 to 4 have been called by then, so they
  // appear in the first delivery; ear6 has not, so it is missing. That leaves 5, 7, 8 and 9.
  for (std::size_t index : std::vector<std::size_t>{0, 1, 2, 3, 4, 6}) {
    probe->silenceOnHearing(listeners[5], listeners[index], publisher, handles[index]);
  }
  // The listeners that heard, in order: each line starts with the listener's label.
  const auto whoHeard = [&ears] {
    Lines who;
    for (const std::string& line : ears.heard) {
      // The label ends at the first space: "ear0 heard ..." gives "ear0".
      who.push_back(line.substr(0, line.find(' ')));
    }
    return who;
  };
  selection->Publish();
  EXPECT_EQ(whoHeard(),
            (Lines{"ear0", "ear1", "ear2", "ear3", "ear4", "ear5", "ear7", "ear8", "ear9"}));
  EXPECT_EQ(standin::EventService::SubscriptionCount(), 4U);

  ears.heard.clear();
  // The new subscription gets a handle of its own, kept for the removal below. It is not affected
  // by what ear5 was told to take out, and it joins at the end, so ear3 is now heard after ear9.
  handles[3] = probe->listen(listeners[3], publisher, "QELCSOChangeNotification", nullptr);
  selection->Publish();
  EXPECT_EQ(whoHeard(), (Lines{"ear5", "ear7", "ear8", "ear9", "ear3"}));
  // These are the five still subscribed. They must be taken out before the listeners are released,
  // since destroying a subscribed listener is reported.
  for (std::size_t index : std::vector<std::size_t>{3, 5, 7, 8, 9}) {
    EXPECT_EQ(probe->stopListening(listeners[index], publisher, handles[index]), 0) << index;
  }
  EXPECT_EQ(standin::EventService::SubscriptionCount(), 0U);
  for (void* listener : listeners) {
    probe->release(listener);
  }
  GiveBack({selection->Object()});
}

TEST_F(Framework, TheDictionaryMapsEachNameToItsLatestFunction) {
  // The totals below hold only for a dictionary that starts empty.
  standin::FactoryDictionary::Clear();
  // These serve only as two distinct addresses to store as functions; nothing here calls them.
  int a = 0;
  int b = 0;
  EXPECT_EQ(JournalOf([&] { probe->fillDictionary("First", &a); }),
            Lines{"QELFillDictionary(\"First\", function)"});
  probe->fillDictionary("Second", &b);
  probe->fillDictionary("First", &b);
  EXPECT_EQ(standin::FactoryDictionary::Find("First"), &b);
  EXPECT_EQ(standin::FactoryDictionary::Find("Second"), &b);
  EXPECT_EQ(standin::FactoryDictionary::Find("Third"), nullptr);
  EXPECT_EQ(standin::FactoryDictionary::Entries().size(), 2U);
  // Filling "First" again replaces its function but leaves it in first place.
  EXPECT_EQ(standin::FactoryDictionary::Entries()[0].first, "First");
  // Every call to fill is counted, replacements included: three calls for two entries.
  EXPECT_EQ(standin::FactoryDictionary::EntriesMade(), 3);
  // The entries point at local variables, so they must not outlive this test.
  standin::FactoryDictionary::Clear();
}

TEST_F(Framework, TheHighlightSetCountsInsertionsAndReportsRemovingWhatIsNotThere) {
  standin::HighlightSet* highlight = standin::HighlightSet::Make("highlight");
  void* set = highlight->Object();
  standin::ModelElement* x = standin::ModelElement::Make("x");
  HostObject* y = Element("y");
  void* pathX = probe->pathElement(x->Object());
  void* pathY = probe->pathElement(y);
  EXPECT_EQ(ObjectRegistry::ReferenceCount(x->Object()), 2) << "a path holds its object";
  EXPECT_EQ(probe->leaf(pathX), x->Object());
  // Insertion takes the object itself, while removal takes a path to it, so the set has to find
  // the entry through the path's leaf.
  probe->insert(set, y);
  probe->insert(set, x->Object());
  probe->insert(set, y);
  EXPECT_EQ(highlight->PendingInsertions(), 3);
  probe->endInsertions(set);
  // Ending the insertions clears the pending number, 3 here, and leaves the highlight counts
  // alone: y was inserted twice and still counts 2, so it takes two removals to drop it.
  EXPECT_EQ(highlight->PendingInsertions(), 0);
  EXPECT_EQ(highlight->CountOf(y), 2);
  probe->remove(set, pathY);
  EXPECT_EQ(highlight->CountOf(y), 1);
  probe->remove(set, pathY);
  EXPECT_EQ(highlight->CountOf(y), 0);
  EXPECT_EQ(ReportsOf([&] { probe->remove(set, pathY); }),
            Lines{"highlight.Remove(path(y)) of nothing highlighted"});
  EXPECT_EQ(ReportsOf([&] { probe->insert(set, nullptr); }), Lines{"highlight.Insert(null)"});
  // Only x is left, with its one insertion: an entry goes when its count reaches 0, and neither
  // the refused removal nor the null insertion changed anything.
  const std::vector<std::pair<HostObject*, int>> left = {{x->Object(), 1}};
  EXPECT_EQ(highlight->Entries(), left);
  probe->release(pathX);
  probe->release(pathY);
  EXPECT_EQ(ObjectRegistry::ReferenceCount(x->Object()), 1);
  // This comes last because the earlier steps need a path to x. An object without a path answers
  // null, and no reference is taken.
  x->SetHasPath(false);
  EXPECT_EQ(probe->pathElement(x->Object()), nullptr);
  GiveBack({highlight->Object(), x->Object(), y});
}

TEST_F(Framework, AnObjectHighlightedAgainArrivesLast) {
  standin::HighlightSet* highlight = standin::HighlightSet::Make("highlight");
  std::vector<HostObject*> elements;
  for (const char* name : {"a", "b", "c"}) {
    elements.push_back(Element(name));
    probe->insert(highlight->Object(), elements.back());
  }
  void* pathOfA = probe->pathElement(elements[0]);
  probe->remove(highlight->Object(), pathOfA);
  probe->insert(highlight->Object(), elements[0]);
  probe->insert(highlight->Object(), elements[1]);
  // The order starts as a, b, c. Removing a leaves b, c, and inserting it again gives b, c, a. The
  // second insertion of b finds it still there, so it raises the count to 2 without moving it.
  const std::vector<std::pair<HostObject*, int>> entries = {
      {elements[1], 2}, {elements[2], 1}, {elements[0], 1}};
  EXPECT_EQ(highlight->Entries(), entries);
  // The size is the number of different objects, not the sum of their counts, which is 4.
  EXPECT_EQ(highlight->Size(), 3U);
  probe->release(pathOfA);
  GiveBack(elements);
  GiveBack({highlight->Object()});
}

TEST_F(Framework, TheJournalKeepsOnlyTheOutermostCallAndCallsOutAreJournaledAgain) {
  HostObject* element = Element("element");
  // GetPathElement makes a path that takes a reference: only the outer call shows.
  void* path = nullptr;
  EXPECT_EQ(JournalOf([&] { path = probe->pathElement(element); }),
            Lines{"element.GetPathElement() -> path(element)"});
  // Releasing the path releases its object inside: not shown.
  EXPECT_EQ(JournalOf([&] { probe->release(path); }), Lines{"path(element).Release() -> 0"});

  // A delivery inside the host's own operation calls out to a subscriber:
  // what the subscriber calls is journaled as if called from outside.
  Ears ears;
  standin::SelectionSet* selection = standin::SelectionSet::Make("selection");
  void* taker = probe->newListener(&Ears::Heard, &ears);
  // On hearing, the listener takes a reference to the element, which raises its count from the
  // host's 1 to the 2 seen in the journal line.
  probe->addRefOnHearing(taker, element);
  const int handle = probe->listen(taker, selection->Object(), "QELCSOChangeNotification", nullptr);
  EXPECT_EQ(JournalOf([&] { selection->Publish(); }), Lines{"element.AddRef() -> 2"});
  probe->stopListening(taker, selection->Object(), handle);
  probe->release(taker);
  // Gives back the reference the listener took during delivery; the host's own goes with
  // `GiveBack`.
  probe->release(element);
  GiveBack({selection->Object(), element});
}

TEST_F(Framework, TheJournalNamesWhatTheHostDeletesByItsOwnLabel) {
  // The freed block of the first is likely the second's: the second is still
  // named as itself, not as what lived there before.
  GiveBack({Element("first")});
  HostObject* second = Element("second");
  // The label has to be still known when the delete is journaled, and has to be the one given to
  // this object and not to an earlier one at the same address.
  EXPECT_EQ(JournalOf([&] { GiveBack({second}); }),
            Lines{"QELBaseUnknown::operator delete(second)"});
}

TEST_F(Framework, ALabelMadeFromAnotherKeepsTheTextItHadThen) {
  HostObject* element = Element("Face.1");
  void* path = probe->pathElement(element);
  EXPECT_EQ(standin::Describe(path), "path(Face.1)");
  // A path's label is text fixed when the path is made, so renaming the element changes only the
  // paths made afterwards.
  ObjectRegistry::SetLabel(element, "Face.renamed");
  EXPECT_EQ(standin::Describe(path), "path(Face.1)") << "as when the path was made";
  void* second = probe->pathElement(element);
  EXPECT_EQ(standin::Describe(second), "path(Face.renamed)");
  // The paths now hold the last references: the element goes with them, and
  // the journal still names the path by the text it had.
  GiveBack({element});
  // The element has three references: the host's and one for each path. After `GiveBack` and this
  // release one is left, so releasing the first path also frees the element, inside that call and
  // so without a journal line.
  probe->release(second);
  EXPECT_EQ(JournalOf([&] { probe->release(path); }), Lines{"path(Face.1).Release() -> 0"});
  EXPECT_FALSE(ObjectRegistry::IsLive(element));
}

// Path elements are made and freed by the million, and their blocks reused:
// made and freed in a mixed order, none may overlap another live one, and
// each keeps leading to its own element under its own name.
TEST_F(Framework, PathElementsMadeInReusedBlocksStayApart) {
  std::vector<HostObject*> elements;
  for (int index = 0; index < 30; ++index) {
    elements.push_back(Element("e" + std::to_string(index)));
  }
  struct Held {
    void* path;
    HostObject* element;
  };
  std::vector<Held> held;
  // Each round adds 30 paths and frees a third of those held. In round 0 ten of 30 go and 20 stay;
  // in round 1 there are 50, and 17 go, from index 1 to 49. The start moves with the round, so
  // freed blocks come from old and new paths alike.
  for (std::size_t round = 0; round < 20; ++round) {
    for (HostObject* element : elements) {
      held.push_back({probe->pathElement(element), element});
    }
    // Give back every third, oldest first.
    for (std::size_t index = round % 3; index < held.size(); index += 3) {
      probe->release(held[index].path);
      // Only marked here: erasing inside the loop would shift the indexes and change which paths
      // are every third.
      held[index].path = nullptr;
    }
    held.erase(std::remove_if(held.begin(), held.end(),
                              [](const Held& each) { return each.path == nullptr; }),
               held.end());
  }
  std::vector<std::uintptr_t> starts;
  for (const Held& each : held) {
    ASSERT_EQ(probe->leaf(each.path), each.element);
    EXPECT_EQ(standin::Describe(each.path), "path(" + standin::Describe(each.element) + ")");
    starts.push_back(reinterpret_cast<std::uintptr_t>(each.path));
  }
  // Once the addresses are sorted, comparing neighbours is enough to find an overlap between any
  // two.
  std::sort(starts.begin(), starts.end());
  for (std::size_t index = 1; index < starts.size(); ++index) {
    // A path is taken to fill at least two pointers, 16 bytes in a 64-bit build. A block handed
    // out twice would show as a distance of 0.
    EXPECT_GE(starts[index] - starts[index - 1], 2 * sizeof(void*)) << "blocks overlap";
  }
  for (HostObject* element : elements) {
    const auto own = std::count_if(held.begin(), held.end(),
                                   [&](const Held& each) { return each.element == element; });
    // One reference is the host's, and each path still held adds one, so an element with five such
    // paths counts 6. A path freed without giving its reference back would make the count too
    // high.
    EXPECT_EQ(ObjectRegistry::ReferenceCount(element), 1 + own) << standin::Describe(element);
  }
  for (const Held& each : held) {
    probe->release(each.path);
  }
  GiveBack(elements);
}

TEST_F(Framework, DynamicCastFollowsTheMetaClassNotTheClaim) {
  HostObject* change = standin::MakeChangeNotification("change");
  void* changeMeta = probe->changeNotificationMetaObject();
  void* notificationMeta = probe->notificationMetaObject();
  // The cast succeeds for the object's own class and for one above it, with the address unchanged;
  // an unrelated class, a null class or a null object gives null.
  EXPECT_EQ(probe->dynamicCast(changeMeta, change), change);
  EXPECT_EQ(probe->dynamicCast(notificationMeta, change), change);
  EXPECT_EQ(probe->dynamicCast(probe->commandMetaObject(), change), nullptr);
  EXPECT_EQ(probe->dynamicCast(nullptr, change), nullptr);
  EXPECT_EQ(probe->dynamicCast(notificationMeta, nullptr), nullptr);
  // A plain notification that claims to be a change of the selection is not cast to one.
  HostObject* claiming = standin::ForgedNotification::Make("claiming", 1)->Object();
  // The object's own answer says yes here and the cast below still says no, so the cast cannot be
  // relying on that answer.
  EXPECT_NE(probe->isAKindOf(claiming, probe->changeNotificationClassName()), 0);
  EXPECT_EQ(probe->dynamicCast(changeMeta, claiming), nullptr);
  EXPECT_EQ(probe->dynamicCast(notificationMeta, claiming), claiming);
  // By name, the interface is the class's own kind.
  void* asked = nullptr;
  EXPECT_EQ(probe->queryInterfaceByName(change, "QELNotification", &asked), 0);
  EXPECT_EQ(asked, change);
  // A successful query adds a reference for the caller, which has to be given back even though the
  // address is the same as `change`.
  probe->release(asked);
  // `asked` still holds the old address, so finding null afterwards shows that a failed query
  // clears it.
  EXPECT_LT(probe->queryInterfaceByName(change, "QELCommand", &asked), 0);
  EXPECT_EQ(asked, nullptr);
  GiveBack({claiming, change});
}

// A component registered by name is made through the framework's creation
// call, answers as its table says, and a creation its factory refuses fails.
TEST_F(Framework, ComponentsAreMadeByNameAnswerAsAskedAndCanBeMadeToFail) {
  auto table = std::make_shared<standin::AssociationTable>();
  HostObject* element = Element("element");
  // A query for this element answers 1 instead of 0. No associations are entered in the table, so
  // the sets themselves can be empty.
  table->positiveQueries.insert(element);
  bool positive = false;
  bool refused = false;
  // The factory captures the two flags by reference, so each turn of the loop steers the next
  // creation by setting them first. It must be unregistered before these variables go out of
  // scope.
  standin::ComponentRegistry::Register("QELTerRUVBiDiHighlight", [&] {
    standin::MadeComponent made;
    // A refusal returns `made` without an object in it, which the creation call turns into a
    // failing status and a null service.
    if (!refused) {
      made.object = standin::AssociativeHighlight::Make(table)->Object();
      made.positiveStatus = positive;
    }
    return made;
  });
  struct Creation {
    bool fails;
    bool positive;
  };
  // One made, one failing, one made after it, one made answering S_FALSE.
  const std::vector<Creation> creations = {
      {false, false}, {true, false}, {false, false}, {false, true}};
  for (std::size_t index = 0; index < creations.size(); ++index) {
    const int creation = static_cast<int>(index) + 1;
    refused = creations[index].fails;
    positive = creations[index].positive;
    // A made-up address that is not null and is not read through: if null is found later, the call
    // must have written it.
    void* service = reinterpret_cast<void*>(1);
    const int status = probe->instantiateService("QELTerRUVBiDiHighlight", &service);
    if (creations[index].fails) {
      EXPECT_LT(status, 0);
      EXPECT_EQ(service, nullptr);
      continue;
    }
    // S_FALSE is a success, with a service all the same.
    EXPECT_EQ(status, positive ? 1 : 0) << creation;
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(ObjectRegistry::ReferenceCount(service), 1);
    void* set = reinterpret_cast<void*>(1);
    // Asking about null is answered with 0 and an empty set, not with a null set, so there is a
    // set to release here too.
    EXPECT_EQ(probe->associated(service, nullptr, &set), 0);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(probe->setSize(set), 0);
    // Released before the next query, which overwrites the pointer and would lose this reference.
    probe->release(set);
    EXPECT_EQ(probe->associated(service, element, &set), 1);
    ASSERT_NE(set, nullptr);
    probe->release(set);
    probe->release(service);
  }
  void* service = reinterpret_cast<void*>(1);
  EXPECT_LT(probe->instantiateService("NoSuchComponent", &service), 0);
  EXPECT_EQ(service, nullptr);
  standin::ComponentRegistry::Unregister("QELTerRUVBiDiHighlight");
  GiveBack({element});
  // Every service and set made in the loop has to have been given back for this to be zero.
  EXPECT_EQ(ObjectRegistry::LiveObjects().size(), 0U);
}

}  // namespace
