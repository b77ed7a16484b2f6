// The built plug-in file exports exactly its two functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "loader/PluginLibrary.h"
#include "support/ExportedNames.h"
#include "support/HostWorld.h"

namespace {

// The error text is checked before the names, so a file that could not be read shows its reason
// and not just a list that differs.
TEST(Exports, TheBuiltFileExportsExactlyTheTwoFunctions) {
  std::string error;
  const std::vector<std::string> names =
      testsupport::ExportedNames(testsupport::PluginPath(), error);
  EXPECT_EQ(error, "");
  const std::vector<std::string> expected = {"ORVANE_BRIX2_INTERNAL_QELPrtTRCrossHighlight",
                                             "fctCreateQELPrtTRCrossHighlightCmd"};
  // Whole lists are compared, so a missing, extra or repeated name fails, and so does another
  // order: "ORVANE" stands before "fct" because upper-case letters sort first in ASCII.
  EXPECT_EQ(names, expected);
}

// The reader sees extra names where there are some: the framework exports many.
TEST(Exports, TheReaderSeesTheExportsOfALibraryThatHasMany) {
  std::string error;
  const std::vector<std::string> names =
      testsupport::ExportedNames(testsupport::PluginFolder() + QEL_FRAMEWORK_FILE_NAME, error);
  EXPECT_EQ(error, "");
  EXPECT_GT(names.size(), 20U);
  // C++ names, decorated: look for the plain name inside.
  for (const char* plain : {"fct_RetrieveMetaObject", "QELInstantiateComponent"}) {
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& name) {
      return name.find(plain) != std::string::npos;
    })) << plain;
  }
}

TEST(Exports, AMissingFileAndAFileThatIsNoLibraryAreReportedAsSuch) {
  std::string error;
  EXPECT_TRUE(testsupport::ExportedNames(testsupport::PluginPath() + ".missing", error).empty());
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;

  const std::string text = loader::ExecutableDirectory() + "exports-test-not-a-library.txt";
  // The stream is a temporary that ends with this statement, so the file is flushed and closed
  // before the reader opens it.
  std::ofstream(text) << "plain text, long enough to be read as a header of either kind\n"
                      << std::string(256, 'x') << "\n";
  // Without this, text left by the missing file could stand in for the second message.
  error.clear();
  EXPECT_TRUE(testsupport::ExportedNames(text, error).empty());
  EXPECT_NE(error.find("is neither an ELF nor a PE file"), std::string::npos) << error;
  // The checks above are EXPECTs, which do not end the test, so the file is removed even when one
  // of them fails.
  std::remove(text.c_str());
}

}  // namespace
