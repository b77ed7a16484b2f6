// The labels the journal shows for the editor's own objects, for the two
// commands runs switch between and for the plug-in's command: one contract
// for the world that makes them, the parser that keeps element names off
// them and the model that predicts the journal.
#pragma once

#include <string>

namespace harness::labels {

inline constexpr const char* Editor = "editor";
inline constexpr const char* Selection = "selection";
inline constexpr const char* Highlight = "highlight";
inline constexpr const char* Selector = "selector";
inline constexpr const char* SelectCommand = "Select";
inline constexpr const char* OtherCommand = "Measure";
inline constexpr const char* CrossHighlightCommand = "QELPrtTRCrossHighlightCmd";

// True for the labels of the editor's own objects.
inline bool IsEditorLabel(const std::string& name) {
  return name == Editor || name == Selection || name == Highlight || name == Selector;
}

}  // namespace harness::labels
