// Class identity comes from one meta-class, retrieved on the first call of
// any of the three operations on any object, and never again.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "QELMetaClass.h"
#include "QELPrtTRCrossHighlightCmd.h"
#include "standin/CurrentEditor.h"
#include "support/HostWorld.h"
#include "support/JournalMatch.h"
#include "support/RowName.h"

namespace {

using testsupport::JournalOf;

using ClassIdentity = testsupport::HostWorld;

std::vector<std::string> Retrieval() {
  return {"QELCommand::MetaObject() -> meta(QELCommand)",
          "fct_RetrieveMetaObject(\"QELPrtTRCrossHighlightCmd\", 1, meta(QELCommand), "
          "\"QELNull\", \"KarvelUI\", " +
              std::to_string(sizeof(QELPrtTRCrossHighlightCmd)) +
              ") -> meta(QELPrtTRCrossHighlightCmd)"};
}

struct FirstCall {
  const char* name;
  std::function<void(QELBaseUnknown*)> call;
  std::vector<std::string> after;  // what follows the retrieval
};

void PrintTo(const FirstCall& first, std::ostream* out) { *out << first.name; }

std::vector<FirstCall> FirstCalls() {
  const std::string isAKind = "meta(QELPrtTRCrossHighlightCmd).IsAKindOf(\"QELCommand\") -> 1";
  return {
      {"GetMetaObject", [](QELBaseUnknown* object) { object->GetMetaObject(); }, {}},
      {"GetMetaName", [](QELBaseUnknown* object) { object->GetMetaName(); }, {}},
      {"IsAKindOf", [](QELBaseUnknown* object) { object->IsAKindOf("QELCommand"); }, {isAKind}},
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
  QELBaseUnknown* one = CreateCommand();
  QELBaseUnknown* other = CreateCommand();

  std::vector<std::string> expected = Retrieval();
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
  QELBaseUnknown* withEditor = CreateCommand();
  standin::SetCurrentEditor(nullptr);
  QELBaseUnknown* withoutEditor = CreateCommand();

  QELMetaClass* meta = withEditor->GetMetaObject();
  ASSERT_NE(meta, nullptr);
  EXPECT_STREQ(meta->GetMetaName(), "QELPrtTRCrossHighlightCmd");
  EXPECT_EQ(meta->GetBase(), QELCommand::MetaObject());
  EXPECT_EQ(meta->GetInstanceSize(), static_cast<long>(sizeof(QELPrtTRCrossHighlightCmd)));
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
  for (QELBaseUnknown* object : {withEditor, withoutEditor}) {
    EXPECT_EQ(object->GetMetaObject(), meta);
    EXPECT_EQ(static_cast<const void*>(object->GetMetaName()), secondWord);
    for (const char* kind : kinds) {
      EXPECT_EQ(object->IsAKindOf(kind), meta->IsAKindOf(kind)) << kind;
    }
  }
  EXPECT_NE(withEditor->IsAKindOf("QELCommand"), 0);
  EXPECT_EQ(withEditor->IsAKindOf("QELCSO"), 0);
  EndCommand(withEditor);
  EndCommand(withoutEditor);
}

}  // namespace
