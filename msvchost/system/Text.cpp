/*
 * Measures, compares, copies and joins zero-terminated strings and writes numbers in decimal, byte
 * by byte. Functions that return new text measure first, allocate once with a byte for the
 * terminator, then fill; the caller owns the result. Null is accepted by some functions but not by
 * TextBefore, which reads both arguments at once.
 */
#include "Text.h"

namespace msvchost {

int TextLength(const char* text) {
  int length = 0;
  while (text != nullptr && text[length] != '\0') {
    ++length;
  }
  return length;
}

bool SameText(const char* left, const char* right) {
  if (left == nullptr || right == nullptr) {
    // Two nulls are the same text, but null differs from an empty string.
    return left == right;
  }
  for (; *left != '\0' && *left == *right; ++left, ++right) {
  }
  return *left == *right;
}

char* CopyText(const char* text, int length) {
  char* copy = new char[static_cast<unsigned>(length) + 1];
  for (int at = 0; at < length; ++at) {
    copy[at] = text[at];
  }
  copy[length] = '\0';
  return copy;
}

char* CopyText(const char* text) {
  return text == nullptr ? nullptr : CopyText(text, TextLength(text));
}

char* JoinText(const char* a, const char* b, const char* c, const char* d, const char* e,
               const char* f) {
  const char* const parts[] = {a, b, c, d, e, f};
  int length = 0;
  for (const char* part : parts) {
    length += TextLength(part);
  }
  char* joined = new char[static_cast<unsigned>(length) + 1];
  int used = 0;
  for (const char* part : parts) {
    for (int at = 0; part != nullptr && part[at] != '\0'; ++at) {
      joined[used++] = part[at];
    }
  }
  joined[used] = '\0';
  return joined;
}

bool TextBefore(const char* left, const char* right) {
  for (; *left != '\0' && *left == *right; ++left, ++right) {
  }
  // Compared as unsigned so that bytes from 0x80 up sort after ASCII. A prefix comes first, since
  // its terminator is the lowest byte; equal texts give false.
  return static_cast<unsigned char>(*left) < static_cast<unsigned char>(*right);
}

const char* NumberText(long number, char* digits) {
  char reversed[12];
  int count = 0;
  // Negating in unsigned arithmetic keeps the lowest long defined, whose positive counterpart does
  // not fit in a long.
  unsigned long magnitude =
      number < 0 ? 0UL - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int used = 0;
  if (number < 0) {
    digits[used++] = '-';
  }
  while (count > 0) {
    digits[used++] = reversed[--count];
  }
  digits[used] = '\0';
  return digits;
}

}  // namespace msvchost
