/*
 * A string that owns its terminated text and keeps the length beside it. Each construction and
 * assignment makes a separate copy, and null becomes empty text, so a constructed string always
 * has text to read.
 */
#include "QELString.h"

#include <cstring>

#include "standin/HostCall.h"

namespace {
// Adds the terminator itself: a length of 3 takes 4 bytes.
char* CopyOf(const char* text, std::size_t length) {
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}
}  // namespace

QELString::QELString() : text_(CopyOf("", 0)), length_(0) {}

QELString::QELString(const char* text)
    : text_(nullptr), length_(text == nullptr ? 0 : std::strlen(text)) {
  text_ = CopyOf(text == nullptr ? "" : text, length_);
}

QELString::QELString(const QELString& other)
    : text_(CopyOf(other.text_, other.length_)), length_(other.length_) {}

QELString& QELString::operator=(const QELString& other) {
  if (this != &other) {
    // Copied before the old text is freed, so a failed allocation leaves the string unchanged.
    char* copy = CopyOf(other.text_, other.length_);
    delete[] text_;
    text_ = copy;
    length_ = other.length_;
  }
  return *this;
}

QELString::~QELString() { delete[] text_; }

int QELString::operator==(const QELString& other) const {
  const standin::HostCall call;
  // Lengths first, so memcmp never reads past the shorter text.
  const int equal =
      (length_ == other.length_ && std::memcmp(text_, other.text_, length_) == 0) ? 1 : 0;
  if (call.Journaled()) {
    call.RecordFree("QELString::operator==", {standin::Quote(text_), standin::Quote(other.text_)},
                    std::to_string(equal));
  }
  return equal;
}

// Valid only until the string is assigned to or destroyed.
const char* QELString::CastToCharPtr() const { return text_; }

int QELString::GetLengthInChar() const { return static_cast<int>(length_); }
