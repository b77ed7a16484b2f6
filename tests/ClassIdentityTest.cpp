// Class identity comes from one meta-class, retrieved on the first call of
// any of the three operations on any object, and never again.
#include <gtest/gtest.h>

#include <functional>

#include "QELMetaClass.h"
#include "QELPrtTRCrossHighlightCmd.h"
#include "standin/CurrentEditor.h"
#include "support/HostWorld.h"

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

TEST_F(ClassIdentity, TheFirstCallOfAnyOperationRetrievesTheMetaClassOnce) {
  const std::string isAKind = "meta(QELPrtTRCrossHighlightCmd).IsAKindOf(\"QELCommand\") -> 1";
  const FirstCall calls[] = {
      {"GetMetaObject", [](QELBaseUnknown* object) { object->GetMetaObject(); }, {}},
      {"GetMetaName", [](QELBaseUnknown* object) { object->GetMetaName(); }, {}},
      {"IsAKindOf", [](QELBaseUnknown* object) { object->IsAKindOf("QELCommand"); }, {isAKind}},
  };
  for (const FirstCall& first : calls) {
    SCOPED_TRACE(first.name);
    // A fresh load: the meta-class is module-wide and lives as long as the module.
    plugin.reset();
    std::string error;
    plugin = loader::PluginLibrary::Load(testsupport::PluginPath(), error);
    ASSERT_NE(plugin, nullptr) << error;
    QELBaseUnknown* one = CreateCommand();
    QELBaseUnknown* other = CreateCommand();

    std::vector<std::string> expected = Retrieval();
    expected.insert(expected.end(), first.after.begin(), first.after.end());
    EXPECT_EQ(JournalOf([&] { first.call(one); }), expected);
    // No later call, on either object, retrieves it again.
    for (const FirstCall& later : calls) {
      EXPECT_EQ(JournalOf([&] { later.call(one); }), later.after);
      EXPECT_EQ(JournalOf([&] { later.call(other); }), later.after);
    }
    EndCommand(one);
    EndCommand(other);
  }
}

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
