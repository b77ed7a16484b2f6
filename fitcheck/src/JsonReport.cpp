// The report a program reads, written from the fit check's result: the
// plug-in, then each DLL of the load with where it was found, what the
// loader refuses in it and each of its imports.
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "FitCheck.h"

namespace fitcheck {
namespace {

// Makes a JSON string, quotes included. Bytes of 0x80 and above pass through as they are, so UTF-8
// text stays UTF-8.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char character : text) {
    // Where char is signed, a UTF-8 byte would be negative, and without the cast would be taken
    // for a control character below.
    const unsigned char byte = static_cast<unsigned char>(character);
    if (character == '"' || character == '\\') {
      quoted += '\\';
      quoted += character;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      quoted += escape;
    } else {
      quoted += character;
    }
  }
  return quoted + "\"";
}

std::string Strings(const std::vector<std::string>& texts) {
  std::string list = "[";
  for (std::size_t index = 0; index < texts.size(); ++index) {
    list += (index == 0 ? "" : ", ") + Quoted(texts[index]);
  }
  return list + "]";
}

// These words are what a reading program compares with, so changing one changes the report's
// format.
const char* StatusName(FitStatus status) {
  switch (status) {
    case Fits:
      return "fits";
    case DoesNotFit:
      return "does not fit";
    case BadInput:
      return "bad input";
    case NotKnown:
      return "not known";
  }
  return "";
}

const char* OutcomeName(ImportResult::Outcome outcome) {
  switch (outcome) {
    case ImportResult::Exported:
      return "exported";
    case ImportResult::NotExported:
      return "not exported";
    case ImportResult::NotChecked:
      return "not checked";
  }
  return "";
}

// Writes one object without a comma or line break around it; the caller separates the entries.
void WriteImport(const ImportResult& entry, const std::string& indent, std::ostream& out) {
  out << indent << "{";
  if (entry.import.name.empty()) {
    out << "\"ordinal\": " << entry.import.ordinal;
  } else {
    out << "\"name\": " << Quoted(entry.import.name);
    // Filled in for the plug-in's own imports alone, so the imports of other DLLs carry no
    // undecorated form.
    if (!entry.shown.empty()) {
      out << ", \"undecorated\": " << Quoted(entry.shown);
    }
  }
  out << ", \"outcome\": " << Quoted(OutcomeName(entry.outcome));
  if (!entry.forwards.empty()) {
    out << ", \"forwarded to\": " << Strings(entry.forwards);
  }
  if (!entry.why.empty()) {
    out << ", \"why\": " << Quoted(entry.why);
  }
  // The key is written even when the list is empty, so a C++ import with nothing close to it shows
  // as [].
  if (entry.outcome == ImportResult::NotExported && entry.cxxName) {
    out << ", \"closest\": [";
    for (std::size_t index = 0; index < entry.closest.size(); ++index) {
      const CloseExport& close = entry.closest[index];
      out << (index == 0 ? "" : ", ") << "{\"name\": " << Quoted(close.decorated)
          << ", \"undecorated\": " << Quoted(close.shown)
          << ", \"differences\": " << Strings(close.differences) << "}";
    }
    out << "]";
  }
  out << "}";
}

// The whole result is passed along because a dependency holds only an index into its DLLs.
void WriteDependencies(const FitResult& result, const std::vector<DependencyResult>& dependencies,
                       std::ostream& out) {
  out << "[";
  for (std::size_t index = 0; index < dependencies.size(); ++index) {
    const DependencyResult& dependency = dependencies[index];
    out << (index == 0 ? "\n" : ",\n") << "        {\"library\": " << Quoted(dependency.library)
        << ", \"delay-loaded\": " << (dependency.delayLoaded ? "true" : "false");
    if (dependency.apiSet) {
      // A bare null, not a quoted string, says that the schema gave no DLL.
      out << ", \"API set for\": "
          << (dependency.apiSetHost.empty() ? "null" : Quoted(dependency.apiSetHost));
      if (!dependency.apiSetProblem.empty()) {
        out << ", \"why\": " << Quoted(dependency.apiSetProblem);
      }
    }
    // An API set that was not resolved has no DLL, and its index would lie far outside the list.
    if (dependency.dll != DependencyResult::NoDll) {
      out << ", \"found\": " << Quoted(PlaceName(result.dlls[dependency.dll].place));
    }
    out << ", \"imports\": [";
    for (std::size_t entry = 0; entry < dependency.imports.size(); ++entry) {
      out << (entry == 0 ? "\n" : ",\n");
      WriteImport(dependency.imports[entry], "          ", out);
    }
    out << "]}";
  }
  out << (dependencies.empty() ? "]" : "\n      ]");
}

}  // namespace

void WriteJsonReport(const FitResult& result, const std::string& version, std::ostream& out) {
  out << "{\n  \"program\": \"qelfit\",\n  \"version\": " << Quoted(version)
      << ",\n  \"result\": " << Quoted(StatusName(result.status))
      << ",\n  \"exit status\": " << static_cast<int>(result.status);
  // The object is closed here, as the walk stopped partway and the rest of the result may be half
  // filled.
  if (result.status == BadInput) {
    out << ",\n  \"error\": " << Quoted(result.error) << "\n}\n";
    return;
  }
  // The one list of load failures is split in two by its flag, each part in the order the walk
  // found them.
  std::vector<std::string> failures;
  std::vector<std::string> notChecked;
  for (const LoadFailure& failure : result.loadFailures) {
    (failure.notChecked ? notChecked : failures).push_back(failure.text);
  }
  // The counts of imports and of those not exported are the plug-in's own. "not checked" adds the
  // lines of the wider load: 2 imports and 1 line give 3.
  out << ",\n  \"imports\": " << result.imports << ",\n  \"not exported\": " << result.notExported
      << ",\n  \"not checked\": " << result.notChecked + result.loadNotChecked
      << ",\n  \"load failures\": " << Strings(failures)
      << ",\n  \"load not checked\": " << Strings(notChecked)
      << ",\n  \"plug-in\": {\"name\": " << Quoted(result.pluginName)
      << ", \"path\": " << Quoted(result.pluginPath)
      << ", \"machine\": " << Quoted(MachineName(result.plugin.machine))
      << ", \"exports\": " << Strings(result.pluginExports)
      << ", \"missing\": " << Strings(result.pluginMissing)
      << ", \"refused by the loader for\": " << Strings(result.pluginRefusals)
      << ",\n    \"dependencies\": ";
  WriteDependencies(result, result.dependencies, out);
  out << "},\n  \"dlls\": [";
  for (std::size_t index = 0; index < result.dlls.size(); ++index) {
    const DllResult& dll = result.dlls[index];
    out << (index == 0 ? "\n" : ",\n") << "    {\"name\": " << Quoted(dll.name)
        << ", \"found\": " << Quoted(PlaceName(dll.place));
    // A DLL that was not found has no path, and its file was never read, so there is no machine to
    // name.
    if (!dll.path.empty()) {
      out << ", \"path\": " << Quoted(dll.path)
          << ", \"machine\": " << Quoted(MachineName(dll.file.machine));
    }
    out << ", \"reached by\": " << Quoted(dll.chain)
        << ", \"refused by the loader for\": " << Strings(dll.refusals)
        << ",\n      \"dependencies\": ";
    WriteDependencies(result, dll.dependencies, out);
    out << "}";
  }
  out << (result.dlls.empty() ? "]" : "\n  ]") << "\n}\n";
}

}  // namespace fitcheck
