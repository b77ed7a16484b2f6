/*
 * Writes messages as numbered frames and cuts a byte stream back into them. Frame and StartOf rely
 * on one header layout, so a change to it must reach both. A Decoder's user passes what it has
 * read to Add, then calls Next until that returns nothing; bytes that fit no frame go through Skip
 * into the counts and the sample that TakeStray hands over. The expected number rises with each
 * message cut, so a repeat of an earlier frame is stray. End belongs after the last Next.
 */
#include "hostprog/child/Channel.h"

#include <algorithm>
#include <random>
#include <utility>

namespace hostprog::channel {
namespace {

const char Digits[] = "0123456789abcdef";

bool KnownKind(char kind) {
  for (Kind known :
       {Kind::Output, Kind::Error, Kind::Phase, Kind::Progress, Kind::Shortening, Kind::Finished,
        Kind::Closed, Kind::OutOfMemory, Kind::LeftRunning, Kind::Unchecked}) {
    if (kind == static_cast<char>(known)) {
      return true;
    }
  }
  return false;
}

int HexDigit(char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Highest digit first, padded with zeros: 26 in 8 digits gives "0000001a". Digits of the value
// beyond `digits` are dropped.
void AppendHex(std::string& text, std::uint64_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    text += Digits[(value >> shift) & 0xf];
  }
}

// Where the header's parts begin.
const std::size_t SecretAt = 2;
// With a 32-digit secret the kind is at 34, the number at 35 and the length at 43, which ends the
// header at 51, HeaderSize.
const std::size_t KindAt = SecretAt + SecretSize;
const std::size_t NumberAt = KindAt + 1;
const std::size_t LengthAt = NumberAt + 8;

// Whether `start`, a header's bytes or fewer, may begin one: each byte is
// told as it comes, so that a plug-in's bytes never hold up the frames
// after them.
bool MayBeginHeader(std::string_view start, std::string_view secret, std::string_view number) {
  for (std::size_t at = 0; at < start.size() && at < HeaderSize; ++at) {
    const char c = start[at];
    const bool fits = at == 0         ? c == '\x01'
                      : at == 1       ? c == 'Q'
                      : at < KindAt   ? c == secret[at - SecretAt]
                      : at == KindAt  ? KnownKind(c)
                      : at < LengthAt ? c == number[at - NumberAt]
                                      : HexDigit(c) >= 0;
    if (!fits) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string MakeSecret() {
  std::random_device source;
  std::string secret;
  while (secret.size() < SecretSize) {
    AppendHex(secret, source(), 8);
  }
  return secret;
}

std::string Frame(std::string_view secret, std::uint32_t number, Kind kind,
                  std::string_view payload) {
  std::string frame = "\x01Q";
  frame.reserve(HeaderSize + payload.size());
  frame.append(secret);
  frame += static_cast<char>(kind);
  AppendHex(frame, number, 8);
  AppendHex(frame, payload.size(), 8);
  return frame.append(payload);
}

std::string VariableValue(std::uint64_t handle, std::string_view secret) {
  return std::to_string(handle) + "," + std::string(secret);
}

bool ReadVariableValue(std::string_view value, std::uint64_t& handle, std::string& secret) {
  const std::size_t comma = value.find(',');
  if (comma == 0 || comma == std::string_view::npos || comma > 20 ||
      value.size() - comma - 1 != SecretSize) {
    return false;
  }
  std::uint64_t number = 0;
  for (char c : value.substr(0, comma)) {
    if (c < '0' || c > '9') {
      return false;
    }
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  const std::string_view digits = value.substr(comma + 1);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return HexDigit(c) >= 0; })) {
    return false;
  }
  // Set only once the whole value has passed, so a refused one leaves both results as they were.
  handle = number;
  secret = std::string(digits);
  return true;
}

FrameStart StartOf(std::string_view bytes, std::string_view secret, std::uint32_t number) {
  std::string digits;
  AppendHex(digits, number, 8);
  const std::string_view header = bytes.substr(0, HeaderSize);
  // The size is tested first because MayBeginHeader indexes the secret by header position without
  // a check of its own.
  if (secret.size() != SecretSize || !MayBeginHeader(header, secret, digits)) {
    return {FrameStart::Is::NotAFrame};
  }
  if (header.size() < HeaderSize) {
    return {FrameStart::Is::Incomplete};
  }
  // Hex digits all, as MayBeginHeader found.
  std::size_t length = 0;
  for (char c : header.substr(LengthAt)) {
    length = length * 16 + static_cast<std::size_t>(HexDigit(c));
  }
  if (length > MostPayload) {
    return {FrameStart::Is::NotAFrame};
  }
  return {FrameStart::Is::Frame, static_cast<Kind>(header[KindAt]), length};
}

void Decoder::Add(const char* data, std::size_t size) {
  // Once per read, so that cutting many small frames stays linear.
  pending_.erase(0, start_);
  start_ = 0;
  pending_.append(data, size);
}

void Decoder::Skip(std::size_t count) {
  // The sample never exceeds StrayShown, so the subtraction cannot wrap: with 250 bytes kept, a
  // skip of 10 adds 6 to the sample and 10 to the counts.
  const std::size_t shown = std::min(count, StrayShown - stretch_.start.size());
  stretch_.start.append(pending_, start_, shown);
  stretch_.count += count;
  stray_ += count;
  start_ += count;
}

StrayStretch Decoder::TakeStray() { return std::exchange(stretch_, {}); }

std::optional<Message> Decoder::Next() {
  while (start_ < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(start_);
    if (rest[0] != '\x01') {
      Skip(std::min(rest.find('\x01', 1), rest.size()));
      continue;
    }
    const FrameStart frame = StartOf(rest, secret_, number_ + 1);
    if (frame.is == FrameStart::Is::Incomplete) {
      return std::nullopt;
    }
    if (frame.is == FrameStart::Is::NotAFrame) {
      // One byte only, since a real frame may start at the very next one, as in "\x01\x01Q".
      Skip(1);
      continue;
    }
    if (rest.size() < HeaderSize + frame.length) {
      // Nothing is consumed yet, neither bytes nor number, so the same header is read again after
      // the next Add.
      return std::nullopt;
    }
    Message message{frame.kind, std::string(rest.substr(HeaderSize, frame.length))};
    start_ += HeaderSize + frame.length;
    ++number_;
    return message;
  }
  return std::nullopt;
}

// A frame cut short by the end of the channel is counted here too, header and payload alike.
void Decoder::End() { Skip(pending_.size() - start_); }

}  // namespace hostprog::channel
