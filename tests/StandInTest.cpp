// The stand-in host on its own: what the plug-in's tests rely on it to do.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "IID_QELIRUVAssociativeHighlight.h"
#include "QELCSOChangeNotification.h"
#include "QELCommand.h"
#include "QELFillDictionary.h"
#include "QELIRUVAssociativeHighlight.h"
#include "QELInstantiateComponent.h"
#include "QELListPtrQELPathElement.h"
#include "QELSysDynamicCast.h"
#include "fct_RetrieveMetaObject.h"
#include "standin/Allocator.h"
#include "standin/AssociativeHighlight.h"
#include "standin/ComponentRegistry.h"
#include "standin/FactoryDictionary.h"
#include "standin/ForgedNotification.h"
#include "standin/HighlightSet.h"
#include "standin/HostCall.h"
#include "standin/Journal.h"
#include "standin/ModelElement.h"
#include "standin/ObjectRegistry.h"
#include "standin/ObjectSet.h"
#include "standin/QELCallbackManager.h"
#include "standin/SelectionSet.h"
#include "standin/StandIn.h"
#include "standin/Violations.h"
#include "support/HostWorld.h"

namespace {

using standin::ObjectRegistry;
using standin::Violations;
using testsupport::JournalOf;
using Lines = std::vector<std::string>;

// Fixture for the tests below. Each starts and ends with a Reset, and a report left unclaimed
// fails the test in TearDown, so a step meant to cause one has to run inside ReportsOf.
class StandIn : public ::testing::Test {
 protected:
  void SetUp() override { standin::Reset(); }
  void TearDown() override {
    EXPECT_EQ(Violations::Take(), Lines{}) << "unexpected reports";
    standin::Reset();
  }
  // The reports made while `step` runs.
  static Lines ReportsOf(const std::function<void()>& step) {
    // Take empties the store. This first call drops whatever was pending, so the returned lines
    // belong to the step alone, and TearDown will see neither group.
    Violations::Take();
    step();
    return Violations::Take();
  }
};

TEST_F(StandIn, TheLastReleaseFreesTheObject) {
  auto* element = new standin::ModelElement("element");
  EXPECT_EQ(ObjectRegistry::ReferenceCount(element), 1);
  EXPECT_EQ(element->AddRef(), 2UL);
  EXPECT_EQ(element->Release(), 1UL);
  // The count has gone 1, 2, 1 by now, so this release reaches 0 and destroys the element.
  // Afterwards the pointer serves just as an address to look up: -1 means no live object there,
  // which differs from a count of 0.
  EXPECT_EQ(JournalOf([&] { element->Release(); }), Lines{"element.Release() -> 0"});
  EXPECT_FALSE(ObjectRegistry::IsLive(element));
  EXPECT_EQ(ObjectRegistry::ReferenceCount(element), -1);
}

// The object is named even though it is gone: here its block outlives it,
// labelled again, so that the call itself is safe.
TEST_F(StandIn, ACountOnAnObjectThatIsNotLiveIsReportedWithTheObjectsName) {
  // Placement new needs storage with the size and alignment of the object. The destructor is then
  // called by hand, because the block is a local array and must not go through operator delete.
  alignas(std::max_align_t) unsigned char block[sizeof(QELCSOChangeNotification)];
  auto* gone = ::new (block) QELCSOChangeNotification();
  gone->~QELCSOChangeNotification();
  // The label is set after the destructor has run, since an object takes its registry entry with
  // it when it dies.
  ObjectRegistry::SetLabel(block, "gone");
  // The qualified name calls the base version directly, with no virtual dispatch through an object
  // whose destructor has already run.
  EXPECT_EQ(ReportsOf([&] { EXPECT_EQ(gone->QELBaseUnknown::AddRef(), 0UL); }),
            Lines{"AddRef on gone, an object that is not live"});
  EXPECT_EQ(ReportsOf([&] { EXPECT_EQ(gone->QELBaseUnknown::Release(), 0UL); }),
            Lines{"Release on gone, an object that is not live"});
  // The block is on the stack and its address may be used again, so the label has to go before the
  // test returns.
  ObjectRegistry::Forget(block);
}

TEST_F(StandIn, TheAllocatorCanBeMadeToFailAndRecordsWhatWasAsked) {
  // Just one request is refused, and it answers null instead of throwing. The size is recorded for
  // the refused request too, and both count: 40 bytes refused and 48 granted make 2.
  standin::Allocator::FailNext(1);
  EXPECT_EQ(QELBaseUnknown::operator new(40), nullptr);
  EXPECT_EQ(standin::Allocator::LastRequestedSize(), 40U);
  void* memory = QELBaseUnknown::operator new(48);
  EXPECT_NE(memory, nullptr);
  EXPECT_EQ(standin::Allocator::RequestCount(), 2);
  QELBaseUnknown::operator delete(memory);
}

TEST_F(StandIn, OneMetaClassPerNameWithItsBaseAndItsNameInTheSecondWord) {
  QELMetaClass* command = QELCommand::MetaObject();
  QELMetaClass* made =
      fct_RetrieveMetaObject("Probe", QELTypeOfClassImplementation, command, "QELNull", "Tests", 8);
  // Asking again with the same name and base gives the same object back, so meta classes can be
  // compared by address.
  EXPECT_EQ(
      fct_RetrieveMetaObject("Probe", QELTypeOfClassImplementation, command, "QELNull", "Tests", 8),
      made);
  // Reads the object as an array of pointers and takes the second. EXPECT_EQ on char pointers
  // compares addresses, so this word must be the very pointer GetMetaName returns; the text itself
  // is compared on the next line.
  EXPECT_EQ(reinterpret_cast<const char* const*>(made)[1], made->GetMetaName());
  EXPECT_STREQ(made->GetMetaName(), "Probe");
  // The answer follows the chain of bases: Probe, QELCommand, QELEventSubscriber, QELBaseUnknown.
  // QELCSO is not on that chain, and "probe" shows that case matters.
  const std::pair<const char*, int> kinds[] = {{"Probe", 1},
                                               {"QELCommand", 1},
                                               {"QELEventSubscriber", 1},
                                               {"QELBaseUnknown", 1},
                                               {"QELCSO", 0},
                                               {"probe", 0},
                                               {"", 0}};
  for (const auto& [kind, answer] : kinds) {
    EXPECT_EQ(made->IsAKindOf(kind), answer) << kind;
  }
  EXPECT_EQ(made->IsAKindOf(nullptr), 0);
  // The name is already taken with QELCommand as its base, so asking for it with a null base is a
  // mismatch and makes one report.
  EXPECT_EQ(ReportsOf([&] {
              fct_RetrieveMetaObject("Probe", QELTypeOfClassImplementation, nullptr, "QELNull",
                                     "Tests", 8);
            }).size(),
            1U);
}

TEST_F(StandIn, StringsCompareExactly) {
  const std::pair<const char*, const char*> pairs[] = {
      {"Select", "Select"}, {"Select", "select"}, {"Select", "Select "}, {"", ""}, {"a", ""}};
  for (const auto& [left, right] : pairs) {
    // std::string supplies the expected answer, so a difference in case or a trailing space must
    // count as unequal. The operator answers with an int, 1 or 0.
    EXPECT_EQ(QELString(left) == QELString(right), std::string(left) == right ? 1 : 0)
        << left << "|" << right;
  }
  QELString copy("name");
  QELString assigned;
  assigned = copy;
  EXPECT_STREQ(assigned.CastToCharPtr(), "name");
  EXPECT_EQ(assigned.GetLengthInChar(), 4);
}

TEST_F(StandIn, ListsCountFromOneHoldNullsAndGrowWithoutLosingEntries) {
  // An initial capacity of 0 means the first Append already has to obtain storage.
  QELListPtrQELPathElement list(0);
  std::vector<int> values(10000);
  for (std::size_t index = 0; index < values.size(); ++index) {
    // Append returns the new entry's position counted from one: index 7 stores a null and returns
    // 8. Nulls take up a position like other entries.
    EXPECT_EQ(list.Append(index % 7 == 0 ? nullptr : &values[index]), static_cast<int>(index) + 1);
  }
  ASSERT_EQ(list.Size(), 10000);
  for (std::size_t index = 0; index < values.size(); ++index) {
    void* expected = index % 7 == 0 ? nullptr : &values[index];
    // The entries point to ints, not path elements, so they are read back as plain void pointers
    // through the base collection's operator.
    ASSERT_EQ(list.QELRawCollPV::operator[](static_cast<int>(index) + 1), expected) << index;
  }
  // Positions run from 1 to Size(), so 0 and 10001 lie just outside either end. Both answer null
  // and make one report.
  EXPECT_EQ(ReportsOf([&] { EXPECT_EQ(list[0], nullptr); }).size(), 1U);
  EXPECT_EQ(ReportsOf([&] { EXPECT_EQ(list[10001], nullptr); }).size(), 1U);
  // With the storage kept or released, an emptied list must take entries again, starting at
  // position 1.
  for (auto handling : {QELCollec::KeepStorage, QELCollec::ReleaseStorage}) {
    list.Append(nullptr);
    list.RemoveAll(handling);
    EXPECT_EQ(list.Size(), 0);
    list.Append(&values[1]);
    EXPECT_EQ(list.QELRawCollPV::operator[](1), &values[1]);
    list.RemoveAll(handling);
  }
}

TEST_F(StandIn, ObjectSetsCountFromZeroAndReportPositionsOutside) {
  auto* element = new standin::ModelElement("element");
  auto* set = new standin::ObjectSet("set", {element, nullptr});
  EXPECT_EQ(set->GetSize(), 2);
  EXPECT_EQ((*set)[0], element);
  EXPECT_EQ((*set)[1], nullptr);
  // Here positions run from 0 to GetSize() - 1, unlike the lists, so with two entries 2 is the
  // first one outside.
  EXPECT_EQ(ReportsOf([&] { EXPECT_EQ((*set)[2], nullptr); }).size(), 1U);
  EXPECT_EQ(ReportsOf([&] { EXPECT_EQ((*set)[-1], nullptr); }).size(), 1U);
  set->Release();
  element->Release();
}

// Writes one line per delivery into a vector it does not own, which must outlive it. It can also
// end a subscription from inside its own callback, to test removal during delivery.
class Listener : public QELEventSubscriber {
 public:
  explicit Listener(std::vector<std::string>* heard) : heard_(heard) {}
  void Hear(const char* eventName, void* /*publisher*/, QELNotification* notification, void* data,
            int /*flags*/) {
    heard_->push_back(standin::Describe(this) + " heard " + eventName + " " +
                      standin::Describe(notification) + " " + standin::Describe(data));
    // Zero can stand for "nothing to remove" because a successful subscription never has handle 0.
    // Clearing the field keeps a later delivery from removing the same handle twice.
    if (unsubscribeOnHearing != 0) {
      RemoveCallback(publisher, unsubscribeOnHearing);
      unsubscribeOnHearing = 0;
    }
  }
  int Subscribe(QELBaseUnknown* to, const char* eventName, void* data = nullptr) {
    // Hear needs the publisher again to remove a subscription, so the latest one subscribed to is
    // kept here.
    publisher = to;
    return AddCallback(to, eventName, static_cast<QELSubscriberMethod>(&Listener::Hear), data);
  }
  QELBaseUnknown* publisher = nullptr;
  int unsubscribeOnHearing = 0;

 private:
  std::vector<std::string>* heard_;
};

TEST_F(StandIn, TheEventServiceDeliversToEachSubscriptionUntilItIsRemoved) {
  Lines heard;
  auto* selection = new standin::SelectionSet("selection");
  auto* first = new Listener(&heard);
  auto* second = new Listener(&heard);
  ObjectRegistry::SetLabel(first, "first");
  ObjectRegistry::SetLabel(second, "second");
  auto& events = QELCallbackManager::Instance();

  const int one = first->Subscribe(selection, "QELCSOChangeNotification");
  const int two = second->Subscribe(selection, "QELCSOChangeNotification", selection);
  const int other = second->Subscribe(selection, "SomethingElse");
  EXPECT_NE(one, 0);
  EXPECT_NE(two, 0);
  EXPECT_NE(one, two);
  EXPECT_NE(other, two);
  // Both listeners see notification#1, so one Publish hands the same notification to its
  // subscribers, in order of subscription. The subscription to SomethingElse stays silent.
  selection->Publish();
  EXPECT_EQ(heard, (Lines{"first heard QELCSOChangeNotification notification#1 null",
                          "second heard QELCSOChangeNotification notification#1 selection"}));

  // A subscription removed while being delivered, and one removed before.
  heard.clear();
  // The first Publish reaches the first listener, which removes itself while it is called; the
  // second Publish then finds nobody. Two publications therefore leave one line, and the
  // SomethingElse subscription is the one still counted.
  first->unsubscribeOnHearing = one;
  EXPECT_EQ(second->RemoveCallback(selection, two), S_OK);
  selection->Publish();
  selection->Publish();
  EXPECT_EQ(heard, Lines{"first heard QELCSOChangeNotification notification#2 null"});
  EXPECT_EQ(events.SubscriptionCount(), 1U);

  EXPECT_EQ(ReportsOf([&] { EXPECT_EQ(second->RemoveCallback(selection, two), E_FAIL); }).size(),
            1U);
  // The handle is in use but belongs to the second listener, so the first cannot remove it.
  EXPECT_EQ(ReportsOf([&] { EXPECT_EQ(first->RemoveCallback(selection, other), E_FAIL); }).size(),
            1U);

  events.RefuseSubscriptions(true);
  EXPECT_EQ(first->Subscribe(selection, "QELCSOChangeNotification"), 0);
  events.RefuseSubscriptions(false);

  // Destroying a subscriber that is still subscribed is reported, and ends it.
  EXPECT_EQ(ReportsOf([&] { second->Release(); }).size(), 1U);
  EXPECT_EQ(events.SubscriptionCount(), 0U);
  first->Release();
  selection->Release();
}

TEST_F(StandIn, TheDictionaryMapsEachNameToItsLatestFunction) {
  standin::FactoryDictionary::Clear();
  int a = 0;
  int b = 0;
  const QELFillDictionary first("First", &a);
  const QELFillDictionary second("Second", &b);
  const QELFillDictionary again("First", &b);
  EXPECT_EQ(standin::FactoryDictionary::Find("First"), &b);
  EXPECT_EQ(standin::FactoryDictionary::Find("Second"), &b);
  EXPECT_EQ(standin::FactoryDictionary::Find("Third"), nullptr);
  // Three entries were made under two names. The repeated "First" replaces the function but keeps
  // its place at the front, while EntriesMade counts all three.
  EXPECT_EQ(standin::FactoryDictionary::Entries().size(), 2U);
  EXPECT_EQ(standin::FactoryDictionary::Entries()[0].first, "First");
  EXPECT_EQ(standin::FactoryDictionary::EntriesMade(), 3);
  standin::FactoryDictionary::Clear();
}

TEST_F(StandIn, TheHighlightSetCountsInsertionsAndReportsRemovingWhatIsNotThere) {
  auto* highlight = new standin::HighlightSet("highlight");
  auto* x = new standin::ModelElement("x");
  auto* y = new standin::ModelElement("y");
  QELPathElement* pathX = x->GetPathElement();
  QELPathElement* pathY = y->GetPathElement();
  EXPECT_EQ(ObjectRegistry::ReferenceCount(x), 2) << "a path holds its object";
  highlight->Insert(y);
  highlight->Insert(x);
  highlight->Insert(y);
  // Insertions of y, x and y make three pending ones. EndInsertions clears that number but leaves
  // the counts per object, so y still stands at 2.
  EXPECT_EQ(highlight->PendingInsertions(), 3);
  highlight->EndInsertions();
  EXPECT_EQ(highlight->PendingInsertions(), 0);
  EXPECT_EQ(highlight->CountOf(y), 2);
  // Insert takes the element and Remove takes a path to it, yet both change the same count. The
  // third removal finds y at 0 and is reported.
  highlight->Remove(pathY);
  EXPECT_EQ(highlight->CountOf(y), 1);
  highlight->Remove(pathY);
  EXPECT_EQ(highlight->CountOf(y), 0);
  EXPECT_EQ(ReportsOf([&] { highlight->Remove(pathY); }).size(), 1U);
  const std::vector<std::pair<const QELBaseUnknown*, int>> left = {{x, 1}};
  EXPECT_EQ(highlight->Entries(), left);
  pathX->Release();
  pathY->Release();
  // x is still highlighted once, yet its count is back to 1: the set holds no reference of its
  // own. It is released before the elements its entries point to.
  EXPECT_EQ(ObjectRegistry::ReferenceCount(x), 1);
  x->SetHasPath(false);
  EXPECT_EQ(x->GetPathElement(), nullptr);
  for (QELBaseUnknown* object : std::vector<QELBaseUnknown*>{highlight, x, y}) {
    object->Release();
  }
}

// Takes a reference on its target each time it hears.
class Taker : public QELEventSubscriber {
 public:
  explicit Taker(QELBaseUnknown* target) : target_(target) {}
  int Listen(QELBaseUnknown* publisher) {
    return AddCallback(publisher, "QELCSOChangeNotification",
                       static_cast<QELSubscriberMethod>(&Taker::Hear), nullptr);
  }
  void Hear(const char* /*eventName*/, void* /*publisher*/, QELNotification* /*notification*/,
            void* /*data*/, int /*flags*/) {
    // Nothing here gives this reference back, so the test has to release the target once more for
    // each delivery.
    target_->AddRef();
  }

 private:
  QELBaseUnknown* target_;
};

TEST_F(StandIn, TheJournalKeepsOnlyTheOutermostCallAndCallsOutAreJournaledAgain) {
  auto* element = new standin::ModelElement("element");
  // GetPathElement makes a path that takes a reference: only the outer call shows.
  QELPathElement* path = nullptr;
  EXPECT_EQ(JournalOf([&] { path = element->GetPathElement(); }),
            Lines{"element.GetPathElement() -> path(element)"});
  // Releasing the path releases its object inside: not shown.
  EXPECT_EQ(JournalOf([&] { path->Release(); }), Lines{"path(element).Release() -> 0"});

  // A delivery inside a host operation calls out to a subscriber: what the
  // subscriber calls is journaled as if called from outside.
  auto* selection = new standin::SelectionSet("selection");
  auto* taker = new Taker(element);
  const int handle = taker->Listen(selection);
  EXPECT_EQ(JournalOf([&] {
              // This local marks a host operation as running until the lambda ends, so Publish is
              // a nested call. AddRef still shows, because the journal starts afresh for calls a
              // subscriber makes.
              const standin::HostCall outer;
              QELCallbackManager::Instance().Publish(selection, "QELCSOChangeNotification",
                                                     nullptr);
            }),
            Lines{"element.AddRef() -> 2"});
  // The subscription has to end before the taker is released, or its destruction would be reported
  // and fail TearDown.
  taker->RemoveCallback(selection, handle);
  taker->Release();
  selection->Release();
  // Two releases: one for the reference from creation, one for the reference the taker added.
  element->Release();
  element->Release();
}

TEST_F(StandIn, DynamicCastFollowsTheMetaClassNotTheClaim) {
  auto* change = new QELCSOChangeNotification();
  EXPECT_EQ(QELSysDynamicCast(QELCSOChangeNotification::MetaObject(), change), change);
  EXPECT_EQ(QELSysDynamicCast(QELNotification::MetaObject(), change), change);
  EXPECT_EQ(QELSysDynamicCast(QELCommand::MetaObject(), change), nullptr);
  EXPECT_EQ(QELSysDynamicCast(nullptr, change), nullptr);
  EXPECT_EQ(QELSysDynamicCast(QELNotification::MetaObject(), nullptr), nullptr);
  // A plain notification that claims to be a change of the selection is not cast to one.
  auto* claiming = new standin::ForgedNotification("claiming", 1);
  // The object's own IsAKindOf says yes, but the cast goes by its meta class and refuses.
  EXPECT_NE(claiming->IsAKindOf(QELCSOChangeNotification::ClassName()), 0);
  EXPECT_EQ(QELSysDynamicCast(QELCSOChangeNotification::MetaObject(), claiming), nullptr);
  EXPECT_EQ(QELSysDynamicCast(QELNotification::MetaObject(), claiming), claiming);
  claiming->Release();
  change->Release();
}

TEST_F(StandIn, ComponentsAreMadeByNameAndCanBeMadeToFail) {
  auto table = std::make_shared<standin::AssociationTable>();
  standin::AssociativeHighlight::Register(table);
  for (int creation = 1; creation <= 3; ++creation) {
    if (creation == 2) {
      // The number counts creations including the one already made, so 2 refuses this pass and the
      // third succeeds again.
      standin::ComponentRegistry::FailCreation(2);
    }
    // Starting from a pointer that is not null shows that a failed call really writes null to the
    // output.
    void* object = reinterpret_cast<void*>(1);
    const HRESULT status =
        QELInstantiateComponent("QELTerRUVBiDiHighlight", IID_QELIRUVAssociativeHighlight, &object);
    if (creation == 2) {
      EXPECT_EQ(status, E_FAIL);
      EXPECT_EQ(object, nullptr);
      continue;
    }
    ASSERT_EQ(status, S_OK);
    auto* service = static_cast<QELIRUVAssociativeHighlight*>(object);
    EXPECT_EQ(ObjectRegistry::ReferenceCount(service), 1);
    QELSO* set = reinterpret_cast<QELSO*>(1);
    // Asking about a null element succeeds with an empty set, not a null one, and the caller has
    // to release that set.
    EXPECT_EQ(service->GetAssociatedElements(nullptr, &set), S_OK);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetSize(), 0);
    set->Release();
    service->Release();
  }
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(QELInstantiateComponent("NoSuchComponent", IID_QELIRUVAssociativeHighlight, &object),
            E_FAIL);
  EXPECT_EQ(object, nullptr);
  // Nothing may stay alive: the refused creations left no object behind, and the two services and
  // their sets were released in the loop.
  EXPECT_EQ(ObjectRegistry::LiveObjects().size(), 0U);
}

}  // namespace
