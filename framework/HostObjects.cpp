/*
 * Implements the framework's host objects by forwarding their methods to the core's C functions.
 * Each call passes this as the key to the object's state, which the core keeps, and pointers that
 * come back untyped are turned into framework classes by As. Path objects also take their memory
 * from the core, and the associated-elements call goes through a local pointer before it reaches
 * the caller.
 */
#include "HostObjects.h"

#include "QELCommand.h"
#include "standin/HostCore.h"

namespace framework {
namespace {
// The stand-in names objects by the address of their QELBaseUnknown part.
template <typename Class>
Class* As(void* object) {
  return static_cast<Class*>(static_cast<QELBaseUnknown*>(object));
}
}  // namespace

QELCSO* EditorObject::GetSelectionSet() const {
  return As<QELCSO>(qelcore_editor_selection_set(this));
}

QELHighlightSet* EditorObject::GetHighlightSet() const {
  return As<QELHighlightSet>(qelcore_editor_highlight_set(this));
}

QELCommandSelector* EditorObject::GetSelector() const {
  return As<QELCommandSelector>(qelcore_editor_selector(this));
}

int SelectionObject::GetSize() const { return qelcore_selection_size(this); }

QELBaseUnknown* SelectionObject::GetElement(int position) const {
  return As<QELBaseUnknown>(qelcore_selection_element(this, position));
}

void HighlightObject::Insert(QELBaseUnknown* object) { qelcore_highlight_insert(this, object); }

void HighlightObject::EndInsertions() { qelcore_highlight_end_insertions(this); }

void HighlightObject::Remove(QELPathElement* path) { qelcore_highlight_remove(this, path); }

QELCommand* SelectorObject::GetActivatedCommand() const {
  return As<QELCommand>(qelcore_selector_active_command(this));
}

// Being noexcept, it may return null, and the new expression then skips the constructor and yields
// null.
void* PathObject::operator new(std::size_t size) noexcept { return qelcore_object_new(size, 1); }

// Must pass the same size and final 1 as operator new.
void PathObject::operator delete(void* memory, std::size_t size) noexcept {
  qelcore_object_delete(memory, size, 1);
}

QELBaseUnknown* PathObject::GetLeaf() const { return As<QELBaseUnknown>(qelcore_path_leaf(this)); }

int AnswerSetObject::GetSize() const { return qelcore_answer_set_size(this); }

QELBaseUnknown* AnswerSetObject::operator[](int position) const {
  return As<QELBaseUnknown>(qelcore_answer_set_entry(this, position));
}

HRESULT ServiceObject::GetAssociatedElements(QELBaseUnknown* element, QELSO** associated) {
  void* set = nullptr;
  // A null output pointer is passed on as null, so the core sees it and decides the status.
  const HRESULT status =
      qelcore_service_associated(this, element, associated == nullptr ? nullptr : &set);
  // Written whatever the status; the result is null unless the core set it.
  if (associated != nullptr) {
    *associated = As<QELSO>(set);
  }
  return status;
}

int ForgedNotificationObject::IsAKindOf(const char* className) const {
  return qelcore_forged_is_a_kind_of(this, className);
}

}  // namespace framework
