/*
 * Turns bytes into printable text, one sequence at a time. SequenceLength decides whether valid
 * UTF-8 starts at a position, using CodePoint to decode the candidate. Escaped then copies that
 * sequence, writes its code point as an escape, or, on length 0, escapes one byte and tries again
 * at the next.
 */
#include "harness/TextEscape.h"

#include <cstdint>
#include <cstdio>

namespace text {
namespace {

// The caller must have checked that all `length` bytes are there. The shift leaves the lead byte's
// payload bits: for C3 A9, 0x7f >> 2 is 0x1f, giving 3, then 3 << 6 | 0x29 is 0xe9.
std::uint32_t CodePoint(std::string_view text, std::size_t at, std::size_t length) {
  const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[at + index]); };
  if (length == 1) {
    return byte(0);
  }
  std::uint32_t value = byte(0) & (0x7fu >> length);
  for (std::size_t index = 1; index < length; ++index) {
    value = (value << 6) | (byte(index) & 0x3fu);
  }
  return value;
}

void AppendHex(std::string& out, const char* format, std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(value));
  out += buffer;
}

std::string Escaped(std::string_view text, bool onlyAscii) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    if (length == 0) {
      AppendHex(out, "\\x%02x", static_cast<unsigned char>(text[at]));
      ++at;
      continue;
    }
    const std::uint32_t point = CodePoint(text, at, length);
    const bool asciiControl = point < 0x20 || point == 0x7f;
    // Only tab is spared, and only in a transcript; a newline becomes \x0a in both forms.
    if (asciiControl && (onlyAscii || point != '\t')) {
      AppendHex(out, "\\x%02x", point);
    } else if (point >= 0x80 && (onlyAscii || point < 0xa0)) {
      AppendHex(out, point > 0xffff ? "\\U%08x" : "\\u%04x", point);
    } else {
      out.append(text.substr(at, length));
    }
    at += length;
  }
  return out;
}

}  // namespace

// `at` must lie inside `text`, as the lead byte is read unchecked.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    return 1;
  }
  std::size_t length = 0;
  std::uint32_t lowest = 0;
  if ((lead & 0xe0) == 0xc0) {
    length = 2;
    lowest = 0x80;
  } else if ((lead & 0xf0) == 0xe0) {
    length = 3;
    lowest = 0x800;
  } else if ((lead & 0xf8) == 0xf0) {
    length = 4;
    lowest = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) {
    return 0;
  }
  for (std::size_t index = 1; index < length; ++index) {
    if ((static_cast<unsigned char>(text[at + index]) & 0xc0) != 0x80) {
      return 0;
    }
  }
  const std::uint32_t point = CodePoint(text, at, length);
  // `lowest` catches overlong forms: C0 80 decodes to 0, below 0x80.
  if (point < lowest || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)) {
    return 0;
  }
  return length;
}

std::string EscapedForMessage(std::string_view text) { return Escaped(text, true); }

std::string EscapedForTranscript(std::string_view text) { return Escaped(text, false); }

}  // namespace text
