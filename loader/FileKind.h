// Whether a path names a regular file, and what it is when it does not, for
// the checks made before a file is opened: a FIFO or a device must never be
// opened as a scenario or a plug-in, since opening or reading it may block.
#pragma once

#include <string>

namespace loader {

enum class FileKind { Missing, Regular, Other };

// `kind` names what the path is when it is Other: "a folder", "a FIFO"...
FileKind KindOfFile(const std::string& path, std::string& kind);

}  // namespace loader
