// The channel from qelhost's child to qelhost: the transcript, qelhost's own
// messages and the phases of the run travel on a pipe of their own, as
// frames, apart from the child's standard output and error, which are left to
// the plug-in. A frame is "\x01Q", a kind, the payload's length as 8 hex
// digits, then the payload.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hostprog::channel {

// The child's end of the channel, a descriptor or handle number, is named in
// this environment variable.
inline constexpr const char* Variable = "QELHOST_CHANNEL";

enum class Kind : char {
  // Text for qelhost's standard output (the transcript) and its standard error.
  Output = 'o',
  Error = 'e',
  // The phase the child enters: "load", "step N", "teardown", "validate".
  Phase = 'p',
  // In a validation: the steps done, and the runs tried while shortening a divergence.
  Progress = 'v',
  Shortening = 's',
  // The exit status the child is about to return.
  Finished = 'f',
};

inline constexpr std::size_t MostPayload = 65536;
inline constexpr std::size_t HeaderSize = 11;

inline std::string Frame(Kind kind, std::string_view payload) {
  std::string frame = {'\x01', 'Q', static_cast<char>(kind)};
  for (int shift = 28; shift >= 0; shift -= 4) {
    frame += "0123456789abcdef"[(payload.size() >> shift) & 0xf];
  }
  return frame.append(payload);
}

// What bytes begin with: too few of a header yet to tell, no frame, or a
// frame's whole header, its payload maybe still to come.
struct FrameStart {
  enum class Is { Incomplete, NotAFrame, Frame };
  Is is = Is::NotAFrame;
  // Of a frame.
  Kind kind = Kind::Output;
  std::size_t length = 0;
};
FrameStart StartOf(std::string_view bytes);

struct Message {
  Kind kind;
  std::string payload;
};

// Cuts the bytes read from the channel into messages. What makes no frame is
// skipped up to the next frame's start and counted: only a plug-in that
// writes on the channel puts it there.
class Decoder {
 public:
  void Add(const char* data, std::size_t size);
  std::optional<Message> Next();
  // At the end of the channel, whatever is left is stray.
  void End();
  std::size_t StrayBytes() const { return stray_; }

 private:
  void Skip(std::size_t count);

  // The bytes not yet cut, from `start_` on.
  std::string pending_;
  std::size_t start_ = 0;
  std::size_t stray_ = 0;
};

}  // namespace hostprog::channel
