// The shape of a measured model: `selected` elements with `associatesEach`
// associates each, so that a notification inserts Entries() of them.
#pragma once

namespace bench {

struct WorldSize {
  int selected;
  int associatesEach;
  long long Entries() const { return static_cast<long long>(selected) * associatesEach; }
};

}  // namespace bench
