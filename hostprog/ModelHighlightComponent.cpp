/*
 * Answers the plug-in's queries for associated elements with what an AnswerSource decides.
 * Register puts a factory under the component's name; each component it makes keeps a reference to
 * the same source and asks it afresh on every call, so faults can change from one call to the
 * next.
 */
#include "hostprog/ModelHighlightComponent.h"

#include <cstring>

#include "IID_QELIRUVAssociativeHighlight.h"
#include "standin/ComponentRegistry.h"
#include "standin/HostCall.h"
#include "standin/ObjectRegistry.h"
#include "standin/ObjectSet.h"

namespace hostprog {
namespace {
const char* const ComponentName = "QELTerRUVBiDiHighlight";
}  // namespace

ModelHighlightComponent::ModelHighlightComponent(AnswerSource& source) : source_(source) {
  standin::ObjectRegistry::SetLabel(this, standin::ObjectRegistry::NextLabel(ComponentName));
}

HRESULT ModelHighlightComponent::QueryInterface(const GUID& interfaceId, void** object) {
  const standin::HostCall call;
  if (object == nullptr) {
    // Returns before Record, unlike the null case in GetAssociatedElements, which is recorded with
    // its status.
    return E_POINTER;
  }
  *object = nullptr;
  HRESULT status = E_NOINTERFACE;
  // One identifier is accepted; a request for any other interface, a base one included, ends in
  // E_NOINTERFACE with a null result.
  if (std::memcmp(&interfaceId, &IID_QELIRUVAssociativeHighlight, sizeof interfaceId) == 0) {
    *object = static_cast<QELIRUVAssociativeHighlight*>(this);
    AddRef();
    status = S_OK;
  }
  call.Record(this, "QueryInterface", {"iid"}, standin::StatusText(status));
  return status;
}

HRESULT ModelHighlightComponent::GetAssociatedElements(QELBaseUnknown* element,
                                                       QELSO** associated) {
  // Also keeps the set's own allocation out of the journal.
  const standin::HostCall call;
  HRESULT status = S_OK;
  if (associated == nullptr) {
    status = E_POINTER;
  } else {
    *associated = nullptr;
    Answer answer = source_.AnswerFor(element);
    if (answer.outcome == Answer::Fails) {
      // NoSet matches neither branch: the call succeeds and the result stays null. An empty Set
      // still gives an object.
      status = E_FAIL;
    } else if (answer.outcome == Answer::Set) {
      *associated = new standin::ObjectSet(
          standin::ObjectRegistry::NextLabel("associates(" + standin::Describe(element) + ")"),
          std::move(answer.entries));
    }
  }
  if (call.Journaled()) {
    call.Record(this, "GetAssociatedElements", {standin::Describe(element), "&set"},
                standin::StatusText(status) + ", " +
                    standin::Describe(associated == nullptr ? nullptr : *associated));
  }
  return status;
}

void ModelHighlightComponent::Register(AnswerSource& source) {
  standin::ComponentRegistry::Register(ComponentName, [&source]() -> QELBaseUnknown* {
    // Null when the source refuses, which makes the creation itself the fault.
    return source.AdmitsCreation() ? new ModelHighlightComponent(source) : nullptr;
  });
}

void ModelHighlightComponent::Unregister() {
  standin::ComponentRegistry::Unregister(ComponentName);
}

}  // namespace hostprog
