/*
 * Casts by climbing from the object's meta-class through its bases to the one asked for, and gives
 * the same pointer back, or null if it is not met or either argument is null.
 */
#include "QELSysDynamicCast.h"

#include "standin/HostCall.h"
#include "standin/ObjectRegistry.h"

QELBaseUnknown* QELSysDynamicCast(QELMetaClass* metaClass, QELBaseUnknown* object) {
  const standin::HostCall call;
  QELBaseUnknown* result = nullptr;
  if (metaClass != nullptr && object != nullptr) {
    // By the object's meta-class itself, not by what its IsAKindOf claims.
    for (const QELMetaClass* meta = object->GetMetaObject(); meta != nullptr;
         meta = meta->GetBase()) {
      // Compares addresses, so another meta-class of the same name does not match.
      if (meta == metaClass) {
        result = object;
        break;
      }
    }
  }
  if (call.Journaled()) {
    call.RecordFree("QELSysDynamicCast", {standin::Describe(metaClass), standin::Describe(object)},
                    standin::Describe(result));
  }
  return result;
}
