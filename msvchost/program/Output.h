// Text to standard output or standard error, buffered, with "\n" line ends.
#pragma once

namespace msvchost {

class Output {
 public:
  static Output& Standard();
  static Output& Error();

  Output& operator<<(const char* text);
  Output& operator<<(int number);
  Output& operator<<(char character);
  void Flush();

 private:
  explicit Output(unsigned long which) : which_(which) {}

  static const int Capacity = 4096;
  unsigned long which_;
  char buffer_[Capacity];
  int used_ = 0;
};

}  // namespace msvchost
