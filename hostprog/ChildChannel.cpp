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

}  // namespace

std::optional<std::size_t> PayloadLength(std::string_view header) {
  if (header.size() < HeaderSize || !MayBeginHeader(header.substr(0, HeaderSize - 1))) {
    return std::nullopt;
  }
  std::size_t length = 0;
  for (char c : header.substr(3, 8)) {
    if (HexDigit(c) < 0) {
      return std::nullopt;
    }
    length = length * 16 + static_cast<std::size_t>(HexDigit(c));
  }
  if (length > MostPayload) {
    return std::nullopt;
  }
  return length;
}

bool MayBeginHeader(std::string_view start) {
  for (std::size_t at = 0; at < start.size() && at < HeaderSize; ++at) {
    const char c = start[at];
    if (at == 0 ? c != '\x01' : at == 1 ? c != 'Q' : at == 2 ? !KnownKind(c) : HexDigit(c) < 0) {
      return false;
    }
  }
  return true;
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
    if (rest.size() < HeaderSize) {
      // A header still coming in, unless what came already is none.
      if (!MayBeginHeader(rest)) {
        Skip(1);
        continue;
      }
      return std::nullopt;
    }
    const std::optional<std::size_t> length = PayloadLength(rest.substr(0, HeaderSize));
    if (!length) {
      Skip(1);
      continue;
    }
    if (rest.size() < HeaderSize + *length) {
      return std::nullopt;
    }
    Message message{static_cast<Kind>(rest[2]), std::string(rest.substr(HeaderSize, *length))};
    start_ += HeaderSize + *length;
    return message;
  }
  return std::nullopt;
}

void Decoder::End() { Skip(pending_.size() - start_); }

}  // namespace hostprog::channel
