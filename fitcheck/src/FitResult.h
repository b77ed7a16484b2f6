// What the fit check finds, before a line of any report is written: the
// plug-in, every DLL its load brings in with where it was found and what
// the loader refuses in it, each import with its outcome and, where it is
// not exported, the closest exports and what differs. The text report and
// the JSON report are written from it.
#pragma once

#include <cstddef>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "PeFile.h"

namespace fitcheck {

// NotKnown: nothing found wrong, but a DLL was not looked for, there being no
// system folder to look in, or an API set not resolved, there being no
// schema to read.
enum FitStatus { Fits = 0, DoesNotFit = 1, BadInput = 2, NotKnown = 3 };

// One export as close to an import as any other.
struct CloseExport {
  std::string decorated;
  std::string shown;  // undecorated where the reader reads it
  std::vector<std::string> differences;
};

struct ImportResult {
  PeImport import;
  std::string shown;   // undecorated where the reader reads it
  std::string member;  // the member's name, for a C++ name
  bool cxxName = false;
  enum Outcome { Exported, NotExported, NotChecked } outcome = Exported;
  std::vector<std::string> forwards;  // each forwarder followed, "OTHER.Name"
  std::string why;                    // where a forwarder leads nowhere, or the loader misses it
  // The name is in the export name table, but the loader's search misses it.
  bool missedBySearch = false;
  std::vector<CloseExport> closest;  // for an import not exported, by the plug-in
};

// The DLLs a dependency leads to are found or not, as the loader finds them.
enum class Place { HostFolder, SystemFolder, Nowhere, NotLookedFor };

struct DependencyResult {
  std::string library;   // as the importing file names it
  std::string fileName;  // as the loader looks for it: with ".dll" where it has no extension
  bool delayLoaded = false;
  bool apiSet = false;
  // For an API set: the DLL the schema gives, empty where it gives none.
  std::string apiSetHost;
  // For an API set not resolved: why ("there is no API set schema...").
  std::string apiSetProblem;
  bool apiSetNotChecked = false;
  std::size_t dll = NoDll;  // into FitResult::dlls, where one was looked for
  std::vector<ImportResult> imports;
  std::size_t notExported = 0;
  std::size_t notChecked = 0;
  std::size_t forwarded = 0;
  std::set<std::string> forwardedTo;
  static constexpr std::size_t NoDll = static_cast<std::size_t>(-1);
};

struct DllResult {
  std::string name;  // the file name the loader looks for
  Place place = Place::Nowhere;
  std::string path;  // as shown: the folder as given, then the file's name
  PeFile file;
  // How the load reaches it: "QELHostFramework.dll imports QELHostCore.dll".
  std::string chain;
  bool pluginsOwn = false;  // one the plug-in itself imports
  std::vector<std::string> refusals;
  std::vector<DependencyResult> dependencies;  // its own imports, once walked
};

// A class the plug-in imports members of that the DLL exports nothing of,
// whose members' closest exports are all of one other class.
struct LostClass {
  std::string scope;
  std::size_t count = 0;
  std::string other;
};

// What the report says of one of the plug-in's DLLs where imports are missing.
struct MissingHints {
  std::vector<LostClass> lostClasses;
  std::vector<std::uint32_t> unnamed;  // ordinals exported without a name
  bool exportsNothing = false;
};

// A DLL of the host's folder that exports imports of a DLL that is not there.
struct OtherName {
  std::string fileName;
  std::size_t count = 0;
};

// What the loader refuses beyond the plug-in's own DLLs, each with the chain
// that led to it; or what it does there that was not checked.
struct LoadFailure {
  std::string text;
  bool notChecked = false;
};

struct FitResult {
  FitStatus status = Fits;
  std::string error;  // for BadInput
  std::string pluginName;
  std::string pluginPath;
  PeFile plugin;
  std::vector<std::string> pluginExports;
  std::vector<std::string> pluginMissing;  // what the host looks for and does not find
  std::vector<std::string> pluginRefusals;
  std::vector<DependencyResult> dependencies;  // the plug-in's
  std::vector<MissingHints> hints;             // beside each dependency
  std::vector<std::vector<OtherName>> otherNames;
  // Every DLL looked for, in the order the load reaches them; a deque, so
  // that the walk holds on to one while it adds others.
  std::deque<DllResult> dlls;
  std::vector<LoadFailure> loadFailures;
  std::size_t imports = 0;
  std::size_t notExported = 0;
  std::size_t notChecked = 0;      // of the plug-in's imports
  std::size_t loadNotChecked = 0;  // lines of loadFailures not checked
  std::size_t problems = 0;        // everything else that stops the load
  bool hasSystemFolder = false;
};

std::string PlaceName(Place place);

}  // namespace fitcheck
