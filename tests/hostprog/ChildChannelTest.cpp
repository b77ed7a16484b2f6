// The channel's frames: what the decoder cuts from bytes however they come,
// and what it skips as no frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostprog/ChildChannel.h"
#include "support/RowName.h"

namespace {

using hostprog::channel::Decoder;
using hostprog::channel::Frame;
using hostprog::channel::Kind;

struct Cut {
  std::vector<std::string> payloads;
  std::size_t stray;
};

// Fed in pieces of `piece` bytes.
Cut Decode(const std::string& bytes, std::size_t piece) {
  Decoder decoder;
  Cut cut{{}, 0};
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    decoder.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
    while (auto message = decoder.Next()) {
      cut.payloads.push_back(std::string(1, static_cast<char>(message->kind)) + message->payload);
    }
  }
  decoder.End();
  cut.stray = decoder.StrayBytes();
  return cut;
}

TEST(Channel, AFrameIsItsKindItsLengthAndItsPayload) {
  EXPECT_EQ(Frame(Kind::Phase, "step 12"), std::string("\x01Qp00000007step 12"));
  EXPECT_EQ(Frame(Kind::Output, std::string(300, 'x')).substr(0, 11), "\x01Qo0000012c");
}

TEST(Channel, FramesComeOutWhole) {
  const std::string payload(hostprog::channel::MostPayload, '\x01');
  const std::string bytes =
      Frame(Kind::Output, "") + Frame(Kind::Output, payload) + Frame(Kind::Finished, "0");
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, bytes.size()}) {
    const Cut cut = Decode(bytes, piece);
    ASSERT_EQ(cut.payloads.size(), 3u) << piece;
    EXPECT_EQ(cut.payloads[0], "o");
    EXPECT_EQ(cut.payloads[1], "o" + payload);
    EXPECT_EQ(cut.payloads[2], "f0");
    EXPECT_EQ(cut.stray, 0u);
  }
}

struct Stray {
  const char* name;
  std::string bytes;
  std::size_t stray;
};

class StrayBytes : public testing::TestWithParam<Stray> {};

// What makes no frame is counted, and the frames around it still come out.
TEST_P(StrayBytes, AreSkippedAndCounted) {
  const std::string bytes =
      Frame(Kind::Phase, "load") + GetParam().bytes + Frame(Kind::Finished, "0");
  for (std::size_t piece : {std::size_t{1}, bytes.size()}) {
    const Cut cut = Decode(bytes, piece);
    EXPECT_EQ(cut.stray, GetParam().stray) << piece;
    ASSERT_GE(cut.payloads.size(), 2u) << piece;
    EXPECT_EQ(cut.payloads.front(), "pload");
    EXPECT_EQ(cut.payloads.back(), "f0");
  }
}

INSTANTIATE_TEST_SUITE_P(EachKind, StrayBytes,
                         testing::Values(Stray{"text", "log line\n", 9},
                                         Stray{"a lone start", "\x01", 1},
                                         Stray{"an unknown kind", "\x01Qz00000000", 11},
                                         Stray{"a length that is no number", "\x01Qp0000000g", 11},
                                         Stray{"a length past the largest", "\x01Qo00010001", 11}),
                         testsupport::RowName<Stray>);

TEST(Channel, AFrameCutShortAtTheEndIsStray) {
  const std::string frame = Frame(Kind::Phase, "step 1");
  const Cut cut = Decode(Frame(Kind::Phase, "load") + frame.substr(0, 14), 1);
  EXPECT_EQ(cut.payloads, std::vector<std::string>{"pload"});
  EXPECT_EQ(cut.stray, 14u);
}

}  // namespace
