// The registry's part in a host object's life (stand-in-internal): counted
// from its construction to its destruction, and named in the journal until
// its block is freed.
#pragma once

#include <memory>
#include <string>

#include "standin/HostCore.h"
#include "standin/HostObject.h"

namespace standin {

// Who takes or gives back a reference: plug-in code, through the object's
// own AddRef and Release, or the host itself.
enum class Holder { Plugin, Host };

// The object is live from here, with one reference: the host's when it made
// the object to keep, the plug-in's otherwise.
void RegisterObject(const void* object);
void UnregisterObject(const void* object);
// Gives the stand-in's own object its state and kind; the host holds its
// first reference unless `handedOver`.
void Adopt(HostObject* object, std::unique_ptr<StandInObject> state, QelObjectKind kind,
           bool handedOver);

// The new count, or one of these; a refused Release leaves the count as it was.
constexpr long NotLive = -1;
constexpr long BelowHostReferences = -2;  // a plug-in's Release past what it holds
long AddReference(const void* object, Holder holder);
long RemoveReference(const void* object, Holder holder);

QelObjectKind KindOf(const void* object);
// The state of the stand-in's own object of that kind; null for any other.
StandInObject* StateOf(const void* object, QelObjectKind kind);
template <typename State>
State* StateAs(const void* object, QelObjectKind kind) {
  return static_cast<State*>(StateOf(object, kind));
}

// The label an object had when it was unregistered at that address.
std::string TakeRetiredLabel(const void* address);
void DropRetiredLabel(const void* address);
// Numbers labels from 1 again.
void ResetLabelNumbering();

}  // namespace standin
