/*
 * Keeps which editor is current and which selection set, highlight set and selector an editor has,
 * and answers the framework's questions about them. The setters turn a state into its host object
 * through ObjectOf; the three editor queries share Answer, which reads the part back through a
 * member pointer and journals it.
 */
#include "standin/Editor.h"

#include <memory>

#include "standin/CommandSelector.h"
#include "standin/HighlightSet.h"
#include "standin/HostCore.h"
#include "standin/SelectionSet.h"
#include "standin/internal/HostCall.h"
#include "standin/internal/Making.h"

namespace standin {
namespace {
// Returns a reference, so that SetCurrentEditor assigns through it to the one static pointer.
HostObject*& Current() {
  static HostObject* current = nullptr;
  return current;
}

// Lets the setters take null to mean none.
HostObject* ObjectOf(const StandInObject* state) {
  return state == nullptr ? nullptr : state->Object();
}

// The editor's answer to one of its three questions, journaled.
void* Answer(const void* editor, const char* operation, HostObject* (Editor::*part)() const) {
  return Guarded<void*>(nullptr, [&]() -> void* {
    const HostCall call;
    const Editor* state = StateAs<Editor>(editor, QelEditorObject);
    // An editor without a matching state gives null, like one whose part was not set.
    HostObject* answer = state == nullptr ? nullptr : (state->*part)();
    if (call.Journaled()) {
      call.Record(editor, operation, {}, Describe(answer));
    }
    return answer;
  });
}
}  // namespace

Editor* Editor::Make(const std::string& label) {
  return Made(std::make_unique<Editor>(), QelEditorObject, label);
}

void Editor::SetSelectionSet(const SelectionSet* selection) { selection_ = ObjectOf(selection); }
void Editor::SetHighlightSet(const HighlightSet* highlight) { highlight_ = ObjectOf(highlight); }
void Editor::SetSelector(const CommandSelector* selector) { selector_ = ObjectOf(selector); }

// Stores a bare pointer, so set another editor or null before this one goes away.
void SetCurrentEditor(const Editor* editor) { Current() = ObjectOf(editor); }

}  // namespace standin

void* qelcore_current_editor(void) {
  return standin::Guarded<void*>(nullptr, []() -> void* {
    const standin::HostCall call;
    if (call.Journaled()) {
      call.RecordFree("QELFrmEditor::GetCurrentEditor", {}, standin::Describe(standin::Current()));
    }
    return standin::Current();
  });
}

void* qelcore_editor_selection_set(const void* editor) {
  return standin::Answer(editor, "GetSelectionSet", &standin::Editor::SelectionSetObject);
}

void* qelcore_editor_highlight_set(const void* editor) {
  return standin::Answer(editor, "GetHighlightSet", &standin::Editor::HighlightSetObject);
}

void* qelcore_editor_selector(const void* editor) {
  return standin::Answer(editor, "GetSelector", &standin::Editor::SelectorObject);
}
