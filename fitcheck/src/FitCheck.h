// The fit check: whether every import of a plug-in DLL is exported by the
// DLLs of a host's folder (and, for the system's DLLs, of the system folder),
// following forwarders as the loader does, and for each one that is not, the
// closest export by its parts and what differs.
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

// NotKnown: nothing found wrong, but a DLL was not looked for, there being no
// system folder to look in.
enum FitStatus { Fits = 0, DoesNotFit = 1, BadInput = 2, NotKnown = 3 };

// Writes the report to `report`; for BadInput, what is wrong to `error`
// instead, naming the file or folder.
FitStatus CheckFit(const FitRequest& request, std::ostream& report, std::string& error);

}  // namespace fitcheck
