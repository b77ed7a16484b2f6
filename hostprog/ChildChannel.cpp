#include "hostprog/ChildChannel.h"

#include <algorithm>

namespace hostprog::channel {
namespace {

bool KnownKind(char kind) {
  for (Kind known :
       {Kind::Output, Kind::Error, Kind::Phase, Kind::Progress, Kind::Shortening, Kind::Finished}) {
    if (kind == static_cast<char>(known)) {
      return true;
    }
  }
  return false;
}

int HexDigit(char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Whether `start`, a header's bytes or fewer, may begin one.
bool MayBeginHeader(std::string_view start) {
  for (std::size_t at = 0; at < start.size() && at < HeaderSize; ++at) {
    const char c = start[at];
    if (at == 0 ? c != '\x01' : at == 1 ? c != 'Q' : at == 2 ? !KnownKind(c) : HexDigit(c) < 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

FrameStart StartOf(std::string_view bytes) {
  const std::string_view header = bytes.substr(0, HeaderSize);
  if (!MayBeginHeader(header)) {
    return {FrameStart::Is::NotAFrame};
  }
  if (header.size() < HeaderSize) {
    return {FrameStart::Is::Incomplete};
  }
  // Hex digits all, as MayBeginHeader found.
  std::size_t length = 0;
  for (char c : header.substr(3)) {
    length = length * 16 + static_cast<std::size_t>(HexDigit(c));
  }
  if (length > MostPayload) {
    return {FrameStart::Is::NotAFrame};
  }
  return {FrameStart::Is::Frame, static_cast<Kind>(header[2]), length};
}

void Decoder::Add(const char* data, std::size_t size) {
  // Once per read, so that cutting many small frames stays linear.
  pending_.erase(0, start_);
  start_ = 0;
  pending_.append(data, size);
}

void Decoder::Skip(std::size_t count) {
  stray_ += count;
  start_ += count;
}

std::optional<Message> Decoder::Next() {
  while (start_ < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(start_);
    if (rest[0] != '\x01') {
      Skip(std::min(rest.find('\x01', 1), rest.size()));
      continue;
    }
    const FrameStart frame = StartOf(rest);
    if (frame.is == FrameStart::Is::Incomplete) {
      return std::nullopt;
    }
    if (frame.is == FrameStart::Is::NotAFrame) {
      Skip(1);
      continue;
    }
    if (rest.size() < HeaderSize + frame.length) {
      return std::nullopt;
    }
    Message message{frame.kind, std::string(rest.substr(HeaderSize, frame.length))};
    start_ += HeaderSize + frame.length;
    return message;
  }
  return std::nullopt;
}

// For use once Next has nothing more to give: a frame cut off by the end of input is then counted
// as stray.
void Decoder::End() { Skip(pending_.size() - start_); }

}  // namespace hostprog::channel
