// What a report printed to a stream, as text.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace benchtest {

template <typename Print>
std::string Captured(Print print) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  print(out);
  std::fclose(out);
  std::string captured(text, size);
  std::free(text);
  return captured;
}

}  // namespace benchtest
