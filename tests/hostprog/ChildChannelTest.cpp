// The channel's frames: what the decoder cuts from bytes however they come,
// and what it skips as no frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "hostprog/child/Channel.h"
#include "support/RowName.h"

namespace {

using hostprog::channel::Decoder;
using hostprog::channel::Kind;

// This value has 32 characters, the length every expected size below is reckoned with.
const std::string Secret = "0123456789abcdef0123456789abcdef";

// The child's frames, numbered from 1.
std::string Frames(const std::vector<std::pair<Kind, std::string>>& messages) {
  // One framer makes the whole sequence because it keeps the count; a new one for each message
  // would number them all 1.
  hostprog::channel::Framer framer(Secret);
  std::string bytes;
  for (const auto& [kind, payload] : messages) {
    bytes += framer.Next(kind, payload);
  }
  return bytes;
}

// What came out of one decoding. Each payload has its kind's letter in front, so a Phase frame
// with "load" is kept as "pload" and one comparison covers both.
struct Cut {
  std::vector<std::string> payloads;
  std::size_t stray;
};

// Fed in pieces of `piece` bytes.
Cut Decode(const std::string& bytes, std::size_t piece) {
  // The decoder must know the same secret as the framer, or even the child's frames would count as
  // stray.
  Decoder decoder(Secret);
  Cut cut{{}, 0};
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    // The last piece may be shorter: 55 bytes in pieces of 7 end with one of 6.
    decoder.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
    // One piece can complete several frames, so the decoder is drained before more is added.
    while (auto message = decoder.Next()) {
      cut.payloads.push_back(std::string(1, static_cast<char>(message->kind)) + message->payload);
    }
  }
  // Ending comes before the count is read, since a frame begun and never completed is known as
  // stray once no more bytes can come.
  decoder.End();
  cut.stray = decoder.StrayBytes();
  return cut;
}

TEST(Channel, AFrameIsTheSecretItsKindItsNumberItsLengthAndItsPayload) {
  // Number and length are eight lowercase hex digits each: 0x1f gives 0000001f, and the 7 bytes of
  // "step 12" give 00000007. With the two start bytes, the secret and the kind, a header takes 2 +
  // 32 + 1 + 8 + 8 = 51 bytes.
  EXPECT_EQ(hostprog::channel::Frame(Secret, 0x1f, Kind::Phase, "step 12"),
            "\x01Q" + Secret + "p0000001f00000007step 12");
  // A length of 300 is 0x12c, which shows the field is hex and not decimal.
  EXPECT_EQ(hostprog::channel::Frame(Secret, 1, Kind::Output, std::string(300, 'x'))
                .substr(0, hostprog::channel::HeaderSize),
            "\x01Q" + Secret + "o000000010000012c");
}

TEST(Channel, SecretsDiffer) {
  const std::string secret = hostprog::channel::MakeSecret();
  EXPECT_EQ(secret.size(), hostprog::channel::SecretSize);
  EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos) << secret;
  EXPECT_NE(secret, hostprog::channel::MakeSecret());
}

TEST(Channel, TheVariableNamesTheChannelAndTheSecret) {
  std::uint64_t handle = 0;
  std::string secret;
  ASSERT_TRUE(hostprog::channel::ReadVariableValue(hostprog::channel::VariableValue(1234, Secret),
                                                   handle, secret));
  EXPECT_EQ(handle, 1234u);
  EXPECT_EQ(secret, Secret);
  // In turn: no secret, a secret one character short, no number, a number with a letter before it,
  // and a secret of the right length with a character that is no hex digit.
  for (const std::string& value : {std::string("5"), "5," + Secret.substr(1), "," + Secret,
                                   "x5," + Secret, "5," + Secret.substr(1) + "g"}) {
    EXPECT_FALSE(hostprog::channel::ReadVariableValue(value, handle, secret)) << value;
  }
}

TEST(Channel, FramesComeOutWhole) {
  // Every byte of this payload is a frame's first byte, so a decoder that looked for starts inside
  // a payload would cut it wrongly.
  const std::string payload(hostprog::channel::MostPayload, '\x01');
  const std::string bytes =
      Frames({{Kind::Output, ""}, {Kind::Output, payload}, {Kind::Finished, "0"}});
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
  const std::string load = Frames({{Kind::Phase, "load"}, {Kind::Finished, "0"}});
  // The size of the first frame, 51 + 4 = 55 bytes, so the row's bytes land exactly between frame
  // 1 and frame 2.
  const std::size_t first = hostprog::channel::HeaderSize + 4;
  const std::string bytes = load.substr(0, first) + GetParam().bytes + load.substr(first);
  for (std::size_t piece : {std::size_t{1}, bytes.size()}) {
    const Cut cut = Decode(bytes, piece);
    EXPECT_EQ(cut.stray, GetParam().stray) << piece;
    ASSERT_GE(cut.payloads.size(), 2u) << piece;
    EXPECT_EQ(cut.payloads.front(), "pload");
    EXPECT_EQ(cut.payloads.back(), "f0");
  }
}

const std::string Header = "\x01Q" + Secret;
const std::string Guessed(32, '0');

// The decoder expects number 2 where these bytes stand. A bad header counts whole, 34 + 17 = 51
// bytes, and a frame with the wrong secret or number counts with its payload, 51 + 1 = 52. The
// length 00010001 is 65537.
INSTANTIATE_TEST_SUITE_P(
    EachKind, StrayBytes,
    testing::Values(Stray{"text", "log line\n", 9}, Stray{"a lone start", "\x01", 1},
                    Stray{"an unknown kind", Header + "z0000000200000000", 51},
                    Stray{"a length that is no number", Header + "p000000020000000g", 51},
                    Stray{"a length past the largest", Header + "o0000000200010001", 51},
                    Stray{"another secret", hostprog::channel::Frame(Guessed, 2, Kind::Output, "x"),
                          52},
                    Stray{"a frame the run had", Frames({{Kind::Phase, "load"}}), 55},
                    Stray{"a frame ahead of the count",
                          hostprog::channel::Frame(Secret, 3, Kind::Output, "x"), 52},
                    Stray{"an old frame", "\x01Qo00000001x", 12},
                    Stray{"a header cut short", Header.substr(0, 20), 20}),
    testsupport::RowName<Stray>);

TEST(Channel, AFrameCutShortAtTheEndIsStray) {
  const std::string frames = Frames({{Kind::Phase, "load"}, {Kind::Phase, "step 1"}});
  const std::size_t first = hostprog::channel::HeaderSize + 4;
  // The second frame keeps 14 of its 57 bytes, less than a header, and those 14 are the stray
  // count.
  const Cut cut = Decode(frames.substr(0, first + 14), 1);
  EXPECT_EQ(cut.payloads, std::vector<std::string>{"pload"});
  EXPECT_EQ(cut.stray, 14u);
}

}  // namespace
