// The fit check: whether every import of a plug-in DLL is exported by the
// DLLs of a host's folder (and, for the system's DLLs, of the system folder),
// and whether every DLL the plug-in's load brings in loads in turn, as the
// loader decides it; for each import that is not exported, the closest
// export by its parts and what differs. Resolved first into a FitResult,
// from which the text report and the JSON report are written.
#pragma once

#include <ostream>
#include <string>

#include "FitResult.h"

namespace fitcheck {

struct FitRequest {
  std::string hostFolder;
  std::string plugin;
  // Where the system's DLLs are; empty where there is none to look in.
  std::string systemFolder;
};

// Every file read and every import followed before a line is written: bad
// input never gives half a report. For BadInput, what is wrong is in
// `result.error`, naming the file or folder.
FitResult ResolveFit(const FitRequest& request);

// The report people read.
void WriteTextReport(const FitResult& result, std::ostream& report);

// The same for a program to read: each DLL and each import, where it was
// found, exported or not, the closest exports and what differs.
void WriteJsonReport(const FitResult& result, const std::string& version, std::ostream& out);

// ResolveFit, then the text report to `report`; for BadInput, what is wrong
// to `error` instead.
FitStatus CheckFit(const FitRequest& request, std::ostream& report, std::string& error);

}  // namespace fitcheck
