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

}  // namespace msvchost
