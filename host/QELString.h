// The host's string. Equality is exact: case matters.
#pragma once

#include <cstddef>

#include "QELHostApi.h"

class QEL_HOST_API QELString {
 public:
  QELString();
  QELString(const char* text);  // NOLINT(google-explicit-constructor): made from literals
  QELString(const QELString& other);
  QELString& operator=(const QELString& other);
  ~QELString();

  // Non-zero when equal.
  int operator==(const QELString& other) const;
  int operator!=(const QELString& other) const { return (*this == other) ? 0 : 1; }

  const char* CastToCharPtr() const;
  int GetLengthInChar() const;

 private:
  char* text_;
  std::size_t length_;
};
