// The report people read, written from the fit check's result.
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "FitCheck.h"
#include "Names.h"

namespace fitcheck {
namespace {

// Exports as close as the closest, shown beside it.
const std::size_t MaximumTies = 4;

std::string ImportName(const PeImport& import) {
  return NameOrOrdinal(import.name, import.ordinal);
}

// Only exactly 1 takes the singular: "1 import", but "0 imports" and "2 imports".
std::string Count(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The names share one line, while each missing export and each refusal gets an indented line of
// its own. With no exports the line still ends, as "exports: none".
void WriteExports(const FitResult& result, std::ostream& report) {
  report << "exports:";
  for (std::size_t index = 0; index < result.pluginExports.size(); ++index) {
    report << (index == 0 ? " " : ", ") << result.pluginExports[index];
  }
  report << (result.pluginExports.empty() ? " none\n" : "\n");
  for (const std::string& missing : result.pluginMissing) {
    report << "  missing: " << missing << "\n";
  }
  for (const std::string& refusal : result.pluginRefusals) {
    report << "  the loader refuses it: " << refusal << "\n";
  }
}

// "All" appears only when the other DLL's count equals the dependency's number of imports: of 5
// imports, "exports all 5 of them" or "exports 3 of them".
void WriteOtherNames(const DependencyResult& dependency, const std::vector<OtherName>& others,
                     std::ostream& report) {
  for (const OtherName& other : others) {
    report << "    but " << other.fileName << " in the host's folder exports "
           << (other.count == dependency.imports.size() ? "all " : "") << other.count
           << " of them: "
           << "the host's DLL may have that name, which the plug-in cannot load by another; "
              "build it against the host's SDK (windows-msvc-sdk)\n";
  }
}

// Builds one line piece by piece, so every way out has to end it with a newline. `index` picks
// from both `dependencies` and `otherNames`, which therefore have to run in the same order.
void WriteDependency(const FitResult& result, std::size_t index, std::ostream& report) {
  const DependencyResult& dependency = result.dependencies[index];
  const std::string delay = dependency.delayLoaded ? ", delay-loaded" : "";
  const std::string count = Count(dependency.imports.size(), "import", "imports");
  report << "  " << dependency.library << delay;
  // This has to come before the lookup in `dlls`: `dependency.dll` is used as an index below with
  // no test for NoDll, so a dependency that has no DLL must leave here.
  if (dependency.apiSet && dependency.apiSetHost.empty()) {
    report << ": " << count << ", "
           << (dependency.apiSetNotChecked ? "an API set; not checked: " : "")
           << dependency.apiSetProblem << "\n";
    return;
  }
  const DllResult& provider = result.dlls[dependency.dll];
  const std::string through =
      dependency.apiSet ? ", an API set for " + provider.name : std::string();
  // For a DLL that was not looked for or not found there is no export table to compare with, so
  // these two cases give only the number of imports and the DLLs that could stand under another
  // name.
  if (provider.place == Place::NotLookedFor) {
    report << through << ": " << count
           << ", not in the host's folder; not checked: no system folder to look in "
              "(--system FOLDER)\n";
    WriteOtherNames(dependency, result.otherNames[index], report);
    return;
  }
  if (provider.place == Place::Nowhere) {
    report << through << ": " << count << ", not found in the host's folder or the system folder\n";
    WriteOtherNames(dependency, result.otherNames[index], report);
    return;
  }
  report << through << ", from " << PlaceName(provider.place) << ": " << count;
  // The two counts are independent and may both follow: 12 imports can read "12 imports, 2 not
  // exported, 1 forwarded...". "All exported" needs both to be 0, since an unchecked import is not
  // known to be exported.
  if (dependency.notExported == 0 && dependency.notChecked == 0) {
    report << ", all exported";
  }
  if (dependency.notExported != 0) {
    report << ", " << dependency.notExported << " not exported";
  }
  if (dependency.notChecked != 0) {
    report << ", " << dependency.notChecked
           << (result.hasSystemFolder ? " forwarded to an API set with no schema to resolve it by"
                                      : " forwarded where there is no system folder to look");
  }
  // The number counts imports and the list names targets, so the two may differ, as in "(3
  // forwarded to A, B)".
  if (dependency.forwarded != 0) {
    report << " (" << dependency.forwarded << " forwarded to";
    const char* separator = " ";
    for (const std::string& target : dependency.forwardedTo) {
      report << separator << target;
      separator = ", ";
    }
    report << ")";
  }
  // Set once the line has said why the DLL is of the wrong kind. The machine goes first, and a
  // program for another machine is reported for its machine alone.
  bool machineShown = false;
  if (provider.file.machine != result.plugin.machine) {
    report << "; but it is a DLL for " << MachineName(provider.file.machine);
    machineShown = true;
  } else if (!provider.file.isDll) {
    report << "; but it is a program, not a DLL";
    machineShown = true;
  }
  // The machine and the program said above in their own words.
  for (std::size_t refusal = 0; refusal < provider.refusals.size(); ++refusal) {
    // Drops the last refusal by its position, not by its text, so the list has to end with the
    // machine's or the program's refusal whenever one of those was said above. With two refusals
    // the first is then written after "; and "; with one, nothing is added.
    if (machineShown && refusal + 1 == provider.refusals.size()) {
      break;
    }
    report << (refusal == 0 && !machineShown ? "; but the loader refuses it: " : "; and ")
           << provider.refusals[refusal];
  }
  report << "\n";
}

// At most MaximumTies candidates are written, the first included, and the others are only counted:
// of 6, four are shown, followed by "and 2 more as close".
void WriteCandidates(const ImportResult& entry, std::ostream& report) {
  for (std::size_t index = 0; index < entry.closest.size() && index < MaximumTies; ++index) {
    const CloseExport& candidate = entry.closest[index];
    report << (index == 0 ? "    closest      " : "    as close     ") << candidate.shown << "\n";
    report << "    exported as  " << candidate.decorated << "\n";
    if (candidate.differences.empty()) {
      report << "    differs in   nothing that the undecorated names show\n";
    }
    for (std::size_t line = 0; line < candidate.differences.size(); ++line) {
      report << (line == 0 ? "    differs in   " : "                 ")
             << candidate.differences[line] << "\n";
    }
  }
  if (entry.closest.size() > MaximumTies) {
    report << "    and " << entry.closest.size() - MaximumTies << " more as close\n";
  }
}

// Each import that is not exported gets one explanation, from the first test below that applies,
// and the hints about the DLL as a whole follow. The order of the tests matters, as the later ones
// rely on the earlier ones having failed.
void WriteMissing(const DependencyResult& dependency, const MissingHints& hints,
                  std::ostream& report) {
  report << "\nnot exported by " << dependency.library << ":\n";
  // One line stands for all the imports, since a list would give the same reason for each.
  if (hints.exportsNothing) {
    report << "  "
           << (dependency.notExported == 1
                   ? "its one import"
                   : "all " + Count(dependency.notExported, "import", "imports"))
           << ": " << dependency.library << " exports nothing\n";
    return;
  }
  for (const ImportResult& entry : dependency.imports) {
    if (entry.outcome != ImportResult::NotExported) {
      continue;
    }
    // An import by ordinal has no name to undecorate or to compare, so the ordinal is all there is
    // to show.
    if (entry.import.name.empty()) {
      report << "  " << ImportName(entry.import) << "\n";
      continue;
    }
    report << "  " << entry.shown << "\n";
    report << "    imported as  " << entry.import.name << "\n";
    // Tested before `why` alone, because here `why` tells what stops the forwarding, not why the
    // name was not found.
    if (!entry.forwards.empty()) {
      for (const std::string& forwarder : entry.forwards) {
        report << "    forwarded to " << forwarder << "\n";
      }
      report << "    which fails  " << entry.why << "\n";
      continue;
    }
    if (!entry.why.empty()) {
      report << "    not found    " << entry.why << "\n";
      continue;
    }
    if (!entry.cxxName) {
      report << "    closest      none: the name is not one of a C++ function or variable\n";
      continue;
    }
    if (entry.closest.empty()) {
      report << "    closest      none: " << dependency.library << " exports nothing named "
             << entry.member << "\n";
      continue;
    }
    WriteCandidates(entry, report);
  }
  for (const LostClass& lost : hints.lostClasses) {
    report << "  hint: " << dependency.library << " exports nothing of class " << lost.scope
           << ", and the closest exports of the " << lost.count
           << (lost.count == 1 ? " member" : " members") << " imported from it are members of "
           << lost.other << ": the class may have that name there\n";
  }
  // At most ten ordinals are listed: with 12, the first ten and then ", ...", while the count
  // before them still says 12.
  if (!hints.unnamed.empty()) {
    report << "  hint: " << dependency.library << " exports "
           << Count(hints.unnamed.size(), "function", "functions")
           << " by ordinal alone, without a name (";
    for (std::size_t index = 0; index < hints.unnamed.size() && index < 10; ++index) {
      report << (index == 0 ? "ordinal " : ", ") << hints.unnamed[index];
    }
    report << (hints.unnamed.size() > 10 ? ", ..." : "")
           << "): a name above may be one of them, which only the host's import library tells; "
              "a plug-in built against it (windows-msvc-sdk) imports them by ordinal\n";
  }
}

// Fits and NotKnown return early, so any other status is written as not fitting.
void WriteResult(const FitResult& result, std::ostream& report) {
  const std::string imports = std::to_string(result.imports);
  if (result.status == Fits) {
    report << "\nresult: it fits: every import is exported\n";
    return;
  }
  if (result.status == NotKnown) {
    report << "\nresult: not known whether it fits: ";
    // Either count may be 0, and the joining ", and " is written only when both parts are there:
    // "2 of 40 imports not checked, and 1 thing their DLLs bring in not checked".
    if (result.notChecked != 0) {
      report << result.notChecked << " of " << imports << " imports not checked";
    }
    if (result.loadNotChecked != 0) {
      report << (result.notChecked != 0 ? ", and " : "")
             << Count(result.loadNotChecked, "thing", "things")
             << " their DLLs bring in not checked (shown above)";
    }
    report << (result.hasSystemFolder ? ", with no API set schema to resolve API sets by"
                                      : ", with no system folder to look in (--system FOLDER)")
           << "\n";
    return;
  }
  report << "\nresult: it does not fit: ";
  // Only counts that are not 0 become parts, so the joining below need not know which are present.
  std::vector<std::string> parts;
  if (result.notExported != 0) {
    parts.push_back(std::to_string(result.notExported) + " of " + imports +
                    " imports not exported");
  }
  if (result.notChecked != 0) {
    parts.push_back(std::to_string(result.notChecked) + " not checked");
  }
  if (result.loadNotChecked != 0) {
    parts.push_back(Count(result.loadNotChecked, "thing", "things") +
                    " their DLLs bring in not checked");
  }
  if (result.problems != 0) {
    parts.push_back(Count(result.problems, "problem", "problems") + " shown above");
  }
  for (std::size_t index = 0; index < parts.size(); ++index) {
    // One part stands alone, two read "a, and b", three "a, b, and c". The first is tested before
    // the last, so a single part, which is both, gets no separator.
    report << (index == 0 ? "" : index + 1 == parts.size() ? ", and " : ", ") << parts[index];
  }
  report << "\n";
}

}  // namespace

// Goes from the summary to the details: the plug-in, a line for each dependency, the missing
// imports, what the DLLs bring in, and the result last. `dependencies`, `hints` and `otherNames`
// are read by the same index.
void WriteTextReport(const FitResult& result, std::ostream& report) {
  report << "plug-in " << result.pluginName << ": a DLL for " << MachineName(result.plugin.machine)
         << "\n";
  WriteExports(result, report);
  report << "depends on:\n";
  for (std::size_t index = 0; index < result.dependencies.size(); ++index) {
    WriteDependency(result, index, report);
  }
  if (result.dependencies.empty()) {
    report << "  nothing\n";
  }
  for (std::size_t index = 0; index < result.dependencies.size(); ++index) {
    const DependencyResult& dependency = result.dependencies[index];
    // NoDll is tested before `dlls` is indexed with it. A DLL found nowhere is passed over, as its
    // line above already says so and there are no exports to compare its imports with.
    if (dependency.notExported != 0 && dependency.dll != DependencyResult::NoDll &&
        result.dlls[dependency.dll].place != Place::Nowhere) {
      WriteMissing(dependency, result.hints[index], report);
    }
  }
  if (!result.loadFailures.empty()) {
    report << "\nwhat those DLLs bring in:\n";
    for (const LoadFailure& failure : result.loadFailures) {
      report << "  " << failure.text << "\n";
    }
  }
  WriteResult(result, report);
}

}  // namespace fitcheck
