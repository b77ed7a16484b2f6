// The channel from qelhost's child to qelhost: the transcript, qelhost's own
// messages and the phases of the run travel on a pipe of their own, as
// frames, apart from the child's standard output and error, which are left to
// the plug-in. A frame is "\x01Q", the run's secret (32 hex digits), its
// kind, its number in the run (8 hex digits, from 1), the payload's length
// (8 hex digits), then the payload. Without the secret, which qelhost makes
// for each run and only the child's memory holds, and the next number, bytes
// are no frame: a plug-in that writes on the channel cannot pass for qelhost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace hostprog::channel {

// The child's end of the channel, a descriptor or handle number, and the
// run's secret are named in this environment variable, which the child
// clears once it has read it, before the plug-in is loaded.
inline constexpr const char* Variable = "QELHOST_CHANNEL";
// Set by the first process of a PID namespace of the run's own, with a /proc
// of that namespace mounted, for the child it starts; cleared the same way.
inline constexpr const char* NamespaceVariable = "QELHOST_RUN_NAMESPACE";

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
  // Only as a mark in the standard streams: the child could no longer write
  // on the channel, which the plug-in closed.
  Closed = 'c',
  // An allocation failed in the child: its memory limit, as far as it can be told.
  OutOfMemory = 'm',
  // The processes the plug-in left running when a phase ended, which the child ended.
  LeftRunning = 'l',
  // The processes left running could not be told whole when a phase ended:
  // why, in words.
  Unchecked = 'u',
};

inline constexpr std::size_t SecretSize = 32;
inline constexpr std::size_t MostPayload = 65536;
inline constexpr std::size_t HeaderSize = 2 + SecretSize + 1 + 8 + 8;

// A new secret from the system's source of random numbers.
std::string MakeSecret();

std::string Frame(std::string_view secret, std::uint32_t number, Kind kind,
                  std::string_view payload);

// Frames numbered one after the other, as the child writes them.
class Framer {
 public:
  explicit Framer(std::string secret) : secret_(std::move(secret)) {}
  std::string Next(Kind kind, std::string_view payload) {
    return Frame(secret_, ++number_, kind, payload);
  }

 private:
  std::string secret_;
  std::uint32_t number_ = 0;
};

// The environment variable's value, and back: false when it is none.
std::string VariableValue(std::uint64_t handle, std::string_view secret);
bool ReadVariableValue(std::string_view value, std::uint64_t& handle, std::string& secret);

// What bytes begin with: too few of a header yet to tell, no frame, or a
// frame's whole header, its payload maybe still to come. A frame is one of
// `secret` with the number `number`.
struct FrameStart {
  enum class Is { Incomplete, NotAFrame, Frame };
  Is is = Is::NotAFrame;
  // Of a frame.
  Kind kind = Kind::Output;
  std::size_t length = 0;
};
FrameStart StartOf(std::string_view bytes, std::string_view secret, std::uint32_t number);

struct Message {
  Kind kind;
  std::string payload;
};

// Bytes that made no frame, one stretch of them: how many, and the first of
// them to show.
struct StrayStretch {
  std::uint64_t count = 0;
  std::string start;
};

// Cuts the bytes read from the channel into messages. What makes no frame is
// skipped up to the next frame's start and kept apart: only a plug-in that
// writes on the channel puts it there.
class Decoder {
 public:
  explicit Decoder(std::string secret) : secret_(std::move(secret)) {}
  void Add(const char* data, std::size_t size);
  std::optional<Message> Next();
  // At the end of the channel, whatever is left is stray.
  void End();
  std::uint64_t StrayBytes() const { return stray_; }
  // The stray bytes since the last call.
  StrayStretch TakeStray();

  static constexpr std::size_t StrayShown = 256;

 private:
  void Skip(std::size_t count);

  std::string secret_;
  std::uint32_t number_ = 0;
  // The bytes not yet cut, from `start_` on.
  std::string pending_;
  std::size_t start_ = 0;
  std::uint64_t stray_ = 0;
  StrayStretch stretch_;
};

}  // namespace hostprog::channel
