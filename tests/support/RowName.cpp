/*
 * Maps a null-terminated name character by character, so "a b-c" becomes "a_b_c".
 */
#include "RowName.h"

#include <cctype>

namespace testsupport {

std::string RowNameOf(const char* name) {
  std::string identifier;
  for (const char* letter = name; *letter != 0; ++letter) {
    // The cast matters: std::isalnum is undefined for negative char values other than EOF.
    identifier += std::isalnum(static_cast<unsigned char>(*letter)) != 0 ? *letter : '_';
  }
  return identifier;
}

}  // namespace testsupport
