// The host's string, without the standard library: its text is a block of
// the stand-in's, and only a comparison is journaled.
#include "QELString.h"

#include "standin/HostCore.h"

namespace {
std::size_t LengthOf(const char* text) {
  std::size_t length = 0;
  while (text[length] != '\0') {
    ++length;
  }
  return length;
}

// Null when no memory is to be had: the string then reads as empty.
char* CopyOf(const char* text, std::size_t length) {
  auto* copy = static_cast<char*>(qelcore_allocate(length + 1));
  if (copy != nullptr) {
    for (std::size_t at = 0; at < length; ++at) {
      copy[at] = text[at];
    }
    copy[length] = '\0';
  }
  return copy;
}
}  // namespace

QELString::QELString() : text_(CopyOf("", 0)), length_(0) {}

QELString::QELString(const char* text)
    : text_(nullptr), length_(text == nullptr ? 0 : LengthOf(text)) {
  text_ = CopyOf(text == nullptr ? "" : text, length_);
  if (text_ == nullptr) {
    length_ = 0;
  }
}

QELString::QELString(const QELString& other)
    : text_(CopyOf(other.CastToCharPtr(), other.length_)), length_(other.length_) {
  if (text_ == nullptr) {
    length_ = 0;
  }
}

QELString& QELString::operator=(const QELString& other) {
  if (this != &other) {
    char* copy = CopyOf(other.CastToCharPtr(), other.length_);
    qelcore_free(text_);
    text_ = copy;
    length_ = copy == nullptr ? 0 : other.length_;
  }
  return *this;
}

QELString::~QELString() { qelcore_free(text_); }

int QELString::operator==(const QELString& other) const {
  int equal = length_ == other.length_ ? 1 : 0;
  for (std::size_t at = 0; equal != 0 && at < length_; ++at) {
    equal = text_[at] == other.text_[at] ? 1 : 0;
  }
  qelcore_strings_compared(CastToCharPtr(), other.CastToCharPtr(), equal);
  return equal;
}

const char* QELString::CastToCharPtr() const { return text_ == nullptr ? "" : text_; }

int QELString::GetLengthInChar() const { return static_cast<int>(length_); }
