// What messages and the transcript make of bytes that are not plain text.
#include <gtest/gtest.h>

#include <string>

#include "harness/TextEscape.h"

namespace {

// One row of the table: the raw bytes, then the exact text that each of the two functions must
// return for them.
struct Escaping {
  std::string input;
  std::string forMessage;
  std::string forTranscript;
};

class Escapes : public testing::TestWithParam<Escaping> {};

TEST_P(Escapes, InvisibleCharactersAreShown) {
  EXPECT_EQ(text::EscapedForMessage(GetParam().input), GetParam().forMessage);
  EXPECT_EQ(text::EscapedForTranscript(GetParam().input), GetParam().forTranscript);
}

INSTANTIATE_TEST_SUITE_P(
    EachKindOfByte, Escapes,
    testing::Values(
        Escaping{"plain A-1", "plain A-1", "plain A-1"},
        Escaping{std::string("nul \0 end", 9), "nul \\x00 end", "nul \\x00 end"},
        Escaping{"\x1b[31m", "\\x1b[31m", "\\x1b[31m"},
        Escaping{"tab\there", "tab\\x09here", "tab\there"},
        Escaping{"del\x7f", "del\\x7f", "del\\x7f"},
        Escaping{"no-break\xc2\xa0space", "no-break\\u00a0space", "no-break\xc2\xa0space"},
        Escaping{"csi\xc2\x9b", "csi\\u009b", "csi\\u009b"},
        Escaping{"\xef\xbb\xbf"
                 "bom",
                 "\\ufeffbom",
                 "\xef\xbb\xbf"
                 "bom"},
        Escaping{"emoji\xf0\x9f\x98\x80", "emoji\\U0001f600", "emoji\xf0\x9f\x98\x80"},
        Escaping{"stray\xff\xfe", "stray\\xff\\xfe", "stray\\xff\\xfe"},
        Escaping{"cut\xc3", "cut\\xc3", "cut\\xc3"},
        Escaping{"overlong\xc0\xaf", "overlong\\xc0\\xaf", "overlong\\xc0\\xaf"},
        Escaping{"surrogate\xed\xa0\x80", "surrogate\\xed\\xa0\\x80", "surrogate\\xed\\xa0\\x80"}));

}  // namespace
