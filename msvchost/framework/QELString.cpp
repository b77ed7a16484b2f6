/*
 * Holds text in a buffer of its own, with the length stored beside it, so copies never share
 * memory.
 */
#include "QELString.h"

#include "system/Text.h"

QELString::QELString() : text_(msvchost::CopyText("")), length_(0) {}

QELString::QELString(const char* text)
    : text_(msvchost::CopyText(text == nullptr ? "" : text)),
      length_(static_cast<std::size_t>(msvchost::TextLength(text))) {}

QELString::QELString(const QELString& other)
    : text_(msvchost::CopyText(other.text_)), length_(other.length_) {}

QELString& QELString::operator=(const QELString& other) {
  if (this != &other) {
    // Copied before the old buffer is freed, so text_ never points at freed memory in between.
    char* copy = msvchost::CopyText(other.text_);
    delete[] text_;
    text_ = copy;
    length_ = other.length_;
  }
  return *this;
}

QELString::~QELString() { delete[] text_; }

int QELString::operator==(const QELString& other) const {
  return msvchost::SameText(text_, other.text_) ? 1 : 0;
}

const char* QELString::CastToCharPtr() const { return text_; }

int QELString::GetLengthInChar() const { return static_cast<int>(length_); }
