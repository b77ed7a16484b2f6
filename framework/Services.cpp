// The factory dictionary and component creation: the stand-in's, through the
// framework's exports.
#include "IID_QELIRUVAssociativeHighlight.h"
#include "QELFillDictionary.h"
#include "QELInstantiateComponent.h"
#include "standin/HostCore.h"

// {5C1E3A2B-7D04-4F6E-9A81-2B3C4D5E6F70}
const GUID IID_QELIRUVAssociativeHighlight = {
    0x5c1e3a2b, 0x7d04, 0x4f6e, {0x9a, 0x81, 0x2b, 0x3c, 0x4d, 0x5e, 0x6f, 0x70}};

// Runs inside the loader's load of a plug-in: it only makes the entry.
QELFillDictionary::QELFillDictionary(const char* name, void* function) {
  qelcore_dictionary_enter(name, function);
}

QELFillDictionary::~QELFillDictionary() = default;

HRESULT QELInstantiateComponent(const char* componentName, const GUID& interfaceId, void** object) {
  return qelcore_instantiate_component(componentName, &interfaceId, object);
}
