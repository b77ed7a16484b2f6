/*
 * Gathers text in one buffer per stream and writes it when the buffer is full or Flush is called.
 * Nothing flushes on its own at exit, so the program must call Flush before it ends.
 */
#include "program/Output.h"

#include "system/Kernel32.h"

namespace msvchost {

Output& Output::Standard() {
  static Output standard(kernel32::StandardOutput);
  return standard;
}

Output& Output::Error() {
  static Output error(kernel32::StandardError);
  return error;
}

Output& Output::operator<<(char character) {
  if (used_ == Capacity) {
    Flush();
  }
  buffer_[used_++] = character;
  return *this;
}

Output& Output::operator<<(const char* text) {
  for (; text != nullptr && *text != '\0'; ++text) {
    *this << *text;
  }
  return *this;
}

Output& Output::operator<<(int number) {
  char digits[12];
  int count = 0;
  // Negating as unsigned also covers the lowest int. For -42 the digits are stored as 2, 4 and
  // written backwards after the sign.
  unsigned magnitude =
      number < 0 ? 0U - static_cast<unsigned>(number) : static_cast<unsigned>(number);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (number < 0) {
    *this << '-';
  }
  while (count > 0) {
    *this << digits[--count];
  }
  return *this;
}

void Output::Flush() {
  unsigned long written = 0;
  if (used_ > 0) {
    WriteFile(GetStdHandle(which_), buffer_, static_cast<unsigned long>(used_), &written, nullptr);
  }
  used_ = 0;
}

}  // namespace msvchost
