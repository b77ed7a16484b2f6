// What the plug-in built here takes for granted about the host's declarations
// in the Microsoft ABI, checked by the compiler: the sizes of what the command
// embeds or makes on its stack, and of what it hands to the host by value.
// Built against the host's own SDK (preset windows-msvc-sdk), a failure here
// names the difference from host/.
#include "QELEventSubscriber.h"
#include "QELGuid.h"
#include "QELHresult.h"
#include "QELListPtrQELPathElement.h"
#include "QELString.h"

static_assert(sizeof(QELSubscriberMethod) == 3 * sizeof(void*),
              "AddCallback takes the subscriber method in the general representation of a pointer "
              "to member function: a function address and three 32-bit adjustments");
static_assert(sizeof(QELString) == 2 * sizeof(void*),
              "QELString is its text pointer and its length");
static_assert(sizeof(QELListPtrQELPathElement) == sizeof(void*) + 2 * sizeof(int),
              "the path-element list is its entry array, its size and its capacity");
static_assert(sizeof(GUID) == 16, "an interface identifier is 16 bytes");
static_assert(sizeof(HRESULT) == 4, "a status is 32 bits");
