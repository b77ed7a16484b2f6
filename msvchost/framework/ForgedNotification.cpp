/*
 * Answers each kind test with a number fixed at construction, whatever class name it is asked
 * about.
 */
#include "framework/ForgedNotification.h"

#include "framework/ObjectTable.h"

namespace msvchost {

ForgedNotification::ForgedNotification(int kindAnswer) : kindAnswer_(kindAnswer) {
  ObjectTable::SetLabel(this, "forged");
}

int ForgedNotification::IsAKindOf(const char* /*className*/) const { return kindAnswer_; }

}  // namespace msvchost
