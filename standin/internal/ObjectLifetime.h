// The registry's part in a host object's life (framework-internal): counted
// from its construction to its destruction, and named in the journal until
// its block is freed.
#pragma once

#include <string>

class QELBaseUnknown;

namespace standin {

void RegisterObject(const QELBaseUnknown* object);
void UnregisterObject(const QELBaseUnknown* object);
// The new count, or -1 when the object is not live.
long AddReference(const QELBaseUnknown* object);
long RemoveReference(const QELBaseUnknown* object);
// The label an object had when it was unregistered at that address.
std::string TakeRetiredLabel(const void* address);
void DropRetiredLabel(const void* address);
// Numbers labels from 1 again.
void ResetLabelNumbering();

}  // namespace standin
