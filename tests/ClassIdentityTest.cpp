// Class identity comes from one meta-class, retrieved on the first call of
// any of the three operations on any object, and never again.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "harness/HostEvent.h"
#include "standin/Framework.h"
#include "standin/HostCore.h"
#include "standin/ObjectRegistry.h"
#include "support/HostWorld.h"
#include "support/JournalMatch.h"
#include "support/RowName.h"

namespace {

using testsupport::JournalOf;

using ClassIdentity = testsupport::HostWorld;

using standin::HostObject;

// The retrieval passes the size that the creation asked for.
std::vector<std::string> Retrieval(std::size_t instanceSize) {
  return {"QELCommand::MetaObject() -> meta(QELCommand)",
          "fct_RetrieveMetaObject(\"QELPrtTRCrossHighlightCmd\", 1, meta(QELCommand), "
          "\"QELNull\", \"KarvelUI\", " +
              std::to_string(instanceSize) + ") -> meta(QELPrtTRCrossHighlightCmd)"};
}

struct FirstCall {
  const char* name;
  std::function<void(HostObject*)> call;
  std::vector<std::string> after;  // what follows the retrieval
};

void PrintTo(const FirstCall& first, std::ostream* out) { *out << first.name; }

std::vector<FirstCall> FirstCalls() {
  const std::string isAKind = "meta(QELPrtTRCrossHighlightCmd).IsAKindOf(\"QELCommand\") -> 1";
  return {
      {"GetMetaObject", [](HostObject* object) { standin::objects::MetaObjectOf(object); }, {}},
      {"GetMetaName", [](HostObject* object) { standin::objects::MetaNameOf(object); }, {}},
      {"IsAKindOf",
       [](HostObject* object) { standin::objects::IsAKindOf(object, "QELCommand"); },
       {isAKind}},
  };
}

// The meta-class is module-wide and lives as long as the module, which stays
// loaded for the rest of the process: each row needs a process of its own,
// as CTest runs it.
class ClassIdentityFirstCall : public ClassIdentity,
                               public ::testing::WithParamInterface<FirstCall> {};

TEST_P(ClassIdentityFirstCall, RetrievesTheMetaClassOnceForEveryObject) {
  ASSERT_TRUE(firstLoad) << "the plug-in was loaded before in this process, its meta-class "
                            "with it: run this test in a process of its own";
  const FirstCall& first = GetParam();
  HostObject* one = CreateCommand();
  HostObject* other = CreateCommand();

  std::vector<std::string> expected = Retrieval(InstanceSize());
  expected.insert(expected.end(), first.after.begin(), first.after.end());
  EXPECT_JOURNAL(JournalOf([&] { first.call(one); }), expected);
  // No later call, on either object, retrieves it again.
  for (const FirstCall& later : FirstCalls()) {
    EXPECT_JOURNAL(JournalOf([&] { later.call(one); }), later.after) << later.name;
    EXPECT_JOURNAL(JournalOf([&] { later.call(other); }), later.after) << later.name;
  }
  EndCommand(one);
  EndCommand(other);
}

INSTANTIATE_TEST_SUITE_P(FirstCalls, ClassIdentityFirstCall, ::testing::ValuesIn(FirstCalls()),
                         testsupport::RowName<FirstCall>);

TEST_F(ClassIdentity, ObjectsWithAndWithoutAnEditorAnswerAlikeFromTheMetaClass) {
  HostObject* withEditor = CreateCommand();
  Inject(harness::FaultKind::NoEditor);
  HostObject* withoutEditor = CreateCommand();

  const auto* meta =
      static_cast<const QelMetaClassRecord*>(standin::objects::MetaObjectOf(withEditor));
  ASSERT_NE(meta, nullptr);
  EXPECT_STREQ(meta->name, "QELPrtTRCrossHighlightCmd");
  EXPECT_EQ(standin::Describe(meta->base), "meta(QELCommand)");
  EXPECT_EQ(meta->instanceSize, static_cast<long>(InstanceSize()));
  // GetMetaName gives the second word of the record, unchanged.
  const void* secondWord = reinterpret_cast<const void* const*>(meta)[1];

  const char* const kinds[] = {"QELPrtTRCrossHighlightCmd",
                               "QELCommand",
                               "QELEventSubscriber",
                               "QELBaseUnknown",
                               "QELCSO",
                               "QELNotification",
                               "Select",
                               ""};
  const std::vector<int> answers = {1, 1, 1, 1, 0, 0, 0, 0};
  for (HostObject* object : {withEditor, withoutEditor}) {
    EXPECT_EQ(standin::objects::MetaObjectOf(object), meta);
    EXPECT_EQ(static_cast<const void*>(standin::objects::MetaNameOf(object)), secondWord);
    std::vector<int> answered;
    for (const char* kind : kinds) {
      answered.push_back(standin::objects::IsAKindOf(object, kind) != 0 ? 1 : 0);
    }
    EXPECT_EQ(answered, answers);
  }
  EndCommand(withEditor);
  EndCommand(withoutEditor);
}

}  // namespace
