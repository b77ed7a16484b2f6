// The fit check: whether every import of a plug-in DLL is exported by the
// DLLs of a host's folder (and, for the system's DLLs, of the system folder),
// and for each one that is not, the closest export of the same class and
// member and what differs.
#pragma once

#include <ostream>
#include <string>

namespace fitcheck {

struct FitRequest {
  std::string hostFolder;
  std::string plugin;
  // Where the system's DLLs are; empty where there is none to look in.
  std::string systemFolder;
};

enum FitStatus { Fits = 0, DoesNotFit = 1, BadInput = 2 };

// Writes the report to `report`; for BadInput, what is wrong to `error`
// instead, naming the file or folder.
FitStatus CheckFit(const FitRequest& request, std::ostream& report, std::string& error);

}  // namespace fitcheck
