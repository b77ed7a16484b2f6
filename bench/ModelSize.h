// The shape of a measured model: `selected` elements with `associatesEach`
// associates each, so that a notification inserts Entries() of them.
#pragma once

#include <sstream>
#include <string>

namespace bench {

struct ModelSize {
  int selected;
  int associatesEach;
  long long Entries() const { return static_cast<long long>(selected) * associatesEach; }

  // "10x100": how the benchmarks, their stages and the counted dumps name it.
  std::string Shape() const {
    return std::to_string(selected) + "x" + std::to_string(associatesEach);
  }
  // "10 x 100": how the tables print it.
  std::string SpacedShape() const {
    return std::to_string(selected) + " x " + std::to_string(associatesEach);
  }
  // Reads a Shape() back into `size`; false when `shape` is not one, or a count is below 1.
  static bool FromShape(const std::string& shape, ModelSize& size) {
    char times = '\0';
    return static_cast<bool>(std::istringstream(shape) >> size.selected >> times >>
                             size.associatesEach) &&
           times == 'x' && size.selected >= 1 && size.associatesEach >= 1;
  }
};

}  // namespace bench
