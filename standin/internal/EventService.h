// The event service's room for a subscriber method (stand-in-internal).
#pragma once

#include <cstddef>

namespace standin {

// The largest member pointer of any ABI: Microsoft's general one is three words.
constexpr std::size_t SubscriberMethodCapacity = 4 * sizeof(void*);

}  // namespace standin
