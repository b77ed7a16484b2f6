/*
 * Turns bytes into visible text by walking them one UTF-8 sequence at a time. SequenceLength
 * validates the sequence at the current position, CodePoint decodes it, and EscapedText then
 * either copies its bytes or has HexEscape write an escape. CodePoint checks nothing itself, so
 * the bytes must be known to lie within the text.
 */
#include "system/TextEscape.h"

#include "system/Text.h"

namespace msvchost {
namespace {

unsigned CodePoint(const char* text, int at, int length) {
  const auto byte = [&](int index) { return static_cast<unsigned char>(text[at + index]); };
  if (length == 1) {
    return byte(0);
  }
  // The shift leaves just the payload bits of the lead byte: 0x1f, 0x0f or 0x07 for two, three or
  // four bytes. For c2 a0 that is 2, and (2 << 6) | 0x20 gives 0xa0.
  unsigned value = byte(0) & (0x7fu >> length);
  for (int index = 1; index < length; ++index) {
    value = (value << 6) | (byte(index) & 0x3fu);
  }
  return value;
}

// "\x1b", "\u00a0" or "\U0001f600" at `out`; how many characters that took.
int HexEscape(char* out, char letter, unsigned value, int digits) {
  const char* hex = "0123456789abcdef";
  out[0] = '\\';
  out[1] = letter;
  for (int at = 0; at < digits; ++at) {
    // Highest digit first, padded with zeros: 0xa0 in four digits is 00a0. No terminator is
    // written.
    out[2 + at] = hex[(value >> (4 * (digits - 1 - at))) & 0xfu];
  }
  return 2 + digits;
}

}  // namespace

int SequenceLength(const char* text, int length, int at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    return 1;
  }
  int size = 0;
  // The smallest code point that needs this many bytes. It exposes overlong forms: c0 af decodes
  // to 0x2f, below 0x80, and is refused.
  unsigned lowest = 0;
  if ((lead & 0xe0) == 0xc0) {
    size = 2;
    lowest = 0x80;
  } else if ((lead & 0xf0) == 0xe0) {
    size = 3;
    lowest = 0x800;
  } else if ((lead & 0xf8) == 0xf0) {
    size = 4;
    lowest = 0x10000;
  } else {
    return 0;
  }
  // Must come before the continuation bytes are read, or a cut-off sequence would read past
  // `length`.
  if (at + size > length) {
    return 0;
  }
  for (int index = 1; index < size; ++index) {
    if ((static_cast<unsigned char>(text[at + index]) & 0xc0) != 0x80) {
      return 0;
    }
  }
  const unsigned point = CodePoint(text, at, size);
  if (point < lowest || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)) {
    return 0;
  }
  return size;
}

char* EscapedText(const char* text, int length, Escape how) {
  const bool onlyAscii = how == Escape::ForMessage;
  // Ten characters at most for each byte: "\U0001f600" for four.
  char* out = new char[10 * static_cast<unsigned>(length) + 1];
  int used = 0;
  for (int at = 0; at < length;) {
    const int size = SequenceLength(text, length, at);
    if (size == 0) {
      used += HexEscape(out + used, 'x', static_cast<unsigned char>(text[at]), 2);
      // Skips just the bad byte, so that valid text right after it survives: e2 41 becomes \xe2
      // and then A.
      ++at;
      continue;
    }
    const unsigned point = CodePoint(text, at, size);
    const bool asciiControl = point < 0x20 || point == 0x7f;
    if (asciiControl && (onlyAscii || point != '\t')) {
      used += HexEscape(out + used, 'x', point, 2);
    } else if (point >= 0x80 && (onlyAscii || point < 0xa0)) {
      // The control characters 0x80 to 0x9f get here in both modes, and from 0xa0 up just in
      // messages.
      used += point > 0xffff ? HexEscape(out + used, 'U', point, 8)
                             : HexEscape(out + used, 'u', point, 4);
    } else {
      for (int index = 0; index < size; ++index) {
        out[used++] = text[at + index];
      }
    }
    at += size;
  }
  out[used] = '\0';
  return out;
}

char* EscapedText(const char* text, Escape how) { return EscapedText(text, TextLength(text), how); }

}  // namespace msvchost
