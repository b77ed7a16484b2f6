// Which editor QELFrmEditor::GetCurrentEditor() gives. Borrowed; null for none.
#pragma once

#include "QELHostApi.h"

class QELFrmEditor;

namespace standin {
QEL_HOST_API void SetCurrentEditor(QELFrmEditor* editor);
}  // namespace standin
