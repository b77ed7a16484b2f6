// How names are compared and shown: the loader matches DLL names without
// regard to case, and an import or export without a name goes by its ordinal.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace fitcheck {

inline std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char character) {
    return static_cast<char>(std::tolower(character));
  });
  return text;
}

inline bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

template <typename Ordinal>
std::string NameOrOrdinal(const std::string& name, Ordinal ordinal) {
  return name.empty() ? "ordinal " + std::to_string(ordinal) : name;
}

}  // namespace fitcheck
