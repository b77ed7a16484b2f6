// The resolution phase of the fit check: the plug-in's load walked as the
// loader walks it. Each DLL is found in the host's folder, then in the
// system folder, read once and held to what the loader requires; its own
// imports are resolved in turn, and every forwarder followed, through the
// API set schema where it names an API set.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "ApiSetSchema.h"
#include "FitCheck.h"
#include "Names.h"
#include "PeFile.h"
#include "Platform.h"
#include "Signature.h"
#include "Undecorate.h"

namespace fitcheck {
namespace {

namespace fs = std::filesystem;

// Far above any DLL; a file this large is refused before it is read.
const std::uintmax_t MaximumFileSize = 1ULL << 30;
// The loader follows a chain of forwarders; one this long is taken as broken.
const int MaximumForwards = 16;
// In lower case, because it is looked up in a map keyed by lower-case names.
const char* const SchemaFile = "apisetschema.dll";

// The loader adds ".dll" to a name without an extension.
std::string LoaderFileName(const std::string& library) {
  // Any dot counts as an extension: "core" becomes "core.dll", while "core.drv" and "my.core" stay
  // as they are.
  return library.find('.') == std::string::npos ? library + ".dll" : library;
}

// Reads a whole file or says why not, naming it as `shown`. The filesystem calls report through an
// error code, so a missing file does not throw.
bool ReadFile(const fs::path& path, const std::string& shown, std::vector<unsigned char>& bytes,
              std::string& error) {
  std::error_code code;
  const fs::file_status status = fs::status(path, code);
  if (code || !fs::exists(status)) {
    error = shown + ": no such file";
    return false;
  }
  // Tested ahead of the regular-file check, which would also refuse a folder but with a vaguer
  // message.
  if (fs::is_directory(status)) {
    error = shown + ": a folder, not a DLL";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = shown + ": not a regular file";
    return false;
  }
  const std::uintmax_t size = fs::file_size(path, code);
  if (code) {
    error = shown + ": cannot tell its size";
    return false;
  }
  if (size >= MaximumFileSize) {
    error = shown + ": " + std::to_string(size) + " bytes, 1 GiB or more: not a DLL";
    return false;
  }
  std::ifstream stream(path, std::ios::binary);
  bytes.resize(static_cast<std::size_t>(size));
  // A read that ends short of the size just taken also fails, so a file that shrinks meanwhile is
  // refused. An empty file passes and is left to ParsePeFile.
  if (!stream ||
      !stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    error = shown + ": cannot be read";
    return false;
  }
  return true;
}

// ReadFile's errors already name the file; the parser's do not, so the name is put before them
// here.
bool ReadPe(const fs::path& path, const std::string& shown, PeFile& file, std::string& error) {
  std::vector<unsigned char> bytes;
  if (!ReadFile(path, shown, bytes, error)) {
    return false;
  }
  std::string problem;
  if (!ParsePeFile(bytes, file, problem)) {
    error = shown + ": " + problem;
    return false;
  }
  return true;
}

// The regular files of a folder by their names in lower case: the system
// finds a DLL whatever the case of its name.
bool ListFolder(const std::string& folder, std::map<std::string, fs::path>& files,
                std::string& error) {
  std::error_code code;
  const fs::path path = NativePath(folder);
  const fs::file_status status = fs::status(path, code);
  if (code || !fs::exists(status)) {
    error = folder + ": no such folder";
    return false;
  }
  if (!fs::is_directory(status)) {
    error = folder + ": not a folder";
    return false;
  }
  std::vector<fs::path> found;
  std::string problem;
  if (!RegularFiles(path, found, problem)) {
    error = folder + ": cannot be read: " + problem;
    return false;
  }
  for (const fs::path& file : found) {
    // Where names differ only in case, which some file systems allow, emplace keeps the first and
    // drops the others.
    files.emplace(Lower(file.filename().u8string()), file);
  }
  return true;
}

// Named as the folder was given, with "/", which both systems read.
std::string Shown(const std::string& folder, const fs::path& file) {
  // Both "host" and "host/" with core.dll give "host/core.dll".
  const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
  return folder + (separated ? "" : "/") + file.filename().u8string();
}

// A name in up to three stages, each built on the one before: a signature exists only where the
// name was undecorated, and a C name has neither.
struct ReadName {
  std::string decorated;
  std::optional<std::string> undecorated;
  std::optional<Signature> signature;
};

ReadName Read(const std::string& decorated) {
  ReadName name{decorated, Undecorate(decorated), std::nullopt};
  if (name.undecorated) {
    name.signature = ParseSignature(*name.undecorated);
  }
  return name;
}

// Takes the furthest stage the name reached: the rendered signature, then the undecorated text,
// then the name as it stands in the file.
std::string Shown(const ReadName& name) {
  if (name.signature) {
    return Render(*name.signature);
  }
  return name.undecorated ? *name.undecorated : name.decorated;
}

std::string ImportName(const PeImport& import) {
  return NameOrOrdinal(import.name, import.ordinal);
}

// One export as close to an import as any other, while the closest are sought.
struct Candidate {
  // Points into the vector of exports given to Closest, which must neither grow nor go away while
  // candidates are in use.
  const ReadName* name;
  std::vector<std::string> differences;
};

// The exports of the same member name, whatever its case and class, or of
// that name undecorated, that differ the least, part by part; of the class
// `scope` alone when given.
std::vector<Candidate> Closest(const ReadName& wanted, const std::vector<ReadName>& exports,
                               const std::string* scope) {
  std::vector<std::pair<int, Candidate>> scored;
  // Both callers test that the wanted name has a signature before they call; without one this
  // would be undefined.
  const Signature& signature = *wanted.signature;
  const std::string special = SpecialMember(signature);
  for (const ReadName& exported : exports) {
    // With a class given, exports without a signature drop out too, so the extern "C" match below
    // applies only to a search across all classes.
    if (scope != nullptr && (!exported.signature || exported.signature->scope != *scope)) {
      continue;
    }
    if (exported.signature) {
      // A constructor's name is its class's, so by name alone it would not match one of another
      // class; the kind of special member is compared as well.
      if (SameIgnoringCase(exported.signature->member, signature.member) ||
          (!special.empty() && SpecialMember(*exported.signature) == special)) {
        scored.push_back({Distance(signature, *exported.signature),
                          {&exported, Differences(signature, *exported.signature)}});
      }
    } else if (!exported.undecorated && SameIgnoringCase(exported.decorated, signature.member)) {
      // Declared extern "C" by the host, C++ by the plug-in's headers.
      const std::string kind = signature.function ? "function" : "variable";
      // The fixed 2 ranks this match among the computed distances: a C++ export at distance 1
      // beats it, one at 2 ties with it and is kept beside it, one at 3 loses.
      scored.push_back({2,
                        {&exported,
                         {"decoration: the import is a C++ " + kind +
                          ", the export a C name "
                          "without C++ decoration (extern \"C\")"}}});
    }
  }
  std::vector<Candidate> closest;
  if (scored.empty()) {
    return closest;
  }
  const int least =
      std::min_element(scored.begin(), scored.end(), [](const auto& left, const auto& right) {
        return left.first < right.first;
      })->first;
  // All that tie for the least distance are kept, in the order of the exports: distances 3, 1, 4,
  // 1 keep the second and the fourth.
  for (auto& [distance, candidate] : scored) {
    if (distance == least) {
      closest.push_back(std::move(candidate));
    }
  }
  return closest;
}

// "A imports B", then "A imports B, which imports C": how the load reaches
// a DLL from the one before it.
std::string Link(const DllResult& from, const std::string& verb, const std::string& what) {
  // The chain of one of the plug-in's own DLLs is just its name, so the first link reads "B.dll
  // imports C.dll" and the next "B.dll imports C.dll, which imports D.dll".
  return from.chain + (from.pluginsOwn ? " " : ", which ") + verb + " " + what;
}

// Fills a FitResult in two stages: Run resolves the plug-in's own dependencies, during which Find
// queues each DLL it reads, then walks that queue until no new DLL turns up. Throughout, a method
// that returns false means bad input, with the reason in the result's error, and the whole walk
// stops. A missing DLL or export is a finding, not a failure, and returns true. The request and
// the result are held by reference and must outlive the walk.
class LoadWalk {
 public:
  LoadWalk(const FitRequest& request, FitResult& result) : request_(request), result_(result) {}

  // For one call per object, since the results, the queue and the counts are added to and never
  // reset.
  bool Run();

 private:
  bool Open();
  // The DLL the loader finds by that name, read once; `index` into the
  // result's DLLs. `from` and `verb` say how the load reached it, where it
  // is not one of the plug-in's own.
  bool Find(const std::string& fileName, const DllResult* from, const std::string& verb,
            std::size_t& index);
  // `importer` is null when the plug-in itself is the importer.
  bool ResolveDependency(const DllResult* importer, const PeDependency& dependency,
                         DependencyResult& outcome);
  // `start` must be the index of a DLL that was found and read, as its exports are searched
  // straight away.
  bool ResolveImport(std::size_t start, const PeImport& import, ImportResult& outcome);
  bool Walk(std::size_t index);
  void ReadSchema();
  void CheckPluginsExports();
  void FindClosest(DependencyResult& dependency, MissingHints& hints) const;
  // Which DLLs of the host's folder export the imports of the plug-in's
  // dependencies that are not there (indices into its dependencies): the
  // host's framework may have another name.
  void FindOtherNames(const std::vector<std::size_t>& missing);
  // Each line raises one of two counts, and ResolveFit decides by them: a problem means the
  // plug-in does not fit, a line not checked at most that the answer is not known.
  void Fail(const std::string& text, bool notChecked = false) {
    result_.loadFailures.push_back({text, notChecked});
    if (notChecked) {
      ++result_.loadNotChecked;
    } else {
      ++result_.problems;
    }
  }

  const FitRequest& request_;
  FitResult& result_;
  std::map<std::string, fs::path> hostFiles_;
  std::map<std::string, fs::path> systemFiles_;
  // Holds the DLLs that were not found as well, so a missing one is neither searched for nor
  // listed twice.
  std::map<std::string, std::size_t> known_;  // by lower-case name
  // DLLs found and read, by index, in the order they were reached; it grows while Run goes through
  // it.
  std::vector<std::size_t> toWalk_;
  // Lets Walk report a missing DLL once, however many others import it.
  std::set<std::size_t> saidMissing_;
  bool schemaTried_ = false;
  std::optional<ApiSetSchema> schema_;
  std::string schemaProblem_;
};

bool LoadWalk::Find(const std::string& fileName, const DllResult* from, const std::string& verb,
                    std::size_t& index) {
  const std::string key = Lower(fileName);
  const auto known = known_.find(key);
  // A DLL reached again keeps its first entry and chain. This also ends cycles: when A imports B
  // and B imports A, the second A is not queued again.
  if (known != known_.end()) {
    index = known->second;
    return true;
  }
  index = result_.dlls.size();
  known_.emplace(key, index);
  DllResult& dll = result_.dlls.emplace_back();
  dll.name = fileName;
  // Only the plug-in's direct imports come without a `from`; a DLL reached through a forwarder has
  // the forwarding DLL there.
  dll.pluginsOwn = from == nullptr;
  dll.chain = from == nullptr ? fileName : Link(*from, verb, fileName);
  // The order decides: a DLL in the host's folder hides one of the same name in the system folder.
  const std::pair<const std::map<std::string, fs::path>*, Place> places[] = {
      {&hostFiles_, Place::HostFolder}, {&systemFiles_, Place::SystemFolder}};
  for (const auto& [files, place] : places) {
    const auto found = files->find(key);
    if (found == files->end()) {
      continue;
    }
    dll.place = place;
    dll.path = Shown(place == Place::HostFolder ? request_.hostFolder : request_.systemFolder,
                     found->second);
    // A file that is there but cannot be read or parsed is bad input and ends the whole check; it
    // is not treated as missing.
    if (!ReadPe(found->second, dll.path, dll.file, result_.error)) {
      return false;
    }
    toWalk_.push_back(index);
    return true;
  }
  // Without a system folder the DLL may still exist there, so it counts as not looked for and its
  // imports as not checked, not as missing.
  dll.place = request_.systemFolder.empty() ? Place::NotLookedFor : Place::Nowhere;
  return true;
}

// Runs on the first API set met and does nothing after that. Once it has run, either schema_ is
// set or schemaProblem_ says why not.
void LoadWalk::ReadSchema() {
  if (schemaTried_) {
    return;
  }
  schemaTried_ = true;
  if (request_.systemFolder.empty()) {
    schemaProblem_ = "no system folder to read the API set schema from (--system FOLDER)";
    return;
  }
  const auto found = systemFiles_.find(SchemaFile);
  if (found == systemFiles_.end()) {
    schemaProblem_ =
        std::string("no ") + SchemaFile + " in the system folder to read the API set schema from";
    return;
  }
  const std::string shown = Shown(request_.systemFolder, found->second);
  std::vector<unsigned char> bytes;
  PeFile image;
  std::string problem;
  ApiSetSchema schema;
  // The reason goes to a local string, not to the result's error: an unreadable schema leaves API
  // sets unchecked but does not stop the walk.
  if (!ReadFile(found->second, shown, bytes, problem) || !ParsePeFile(bytes, image, problem) ||
      !schema.Read(bytes, image, problem)) {
    schemaProblem_ = "the API set schema cannot be read: " + shown + ": " + problem;
    return;
  }
  // Set only after a complete read, so Resolve never sees a schema that failed halfway.
  schema_ = std::move(schema);
}

// Each round looks up one name or ordinal in one DLL. No export ends the search as not exported,
// an export with code or data of its own ends it as exported, and a forwarder sets the DLL and the
// name for the next round. Thus A.dll's Go forwarded to "B.Run" is searched for as Run in B.dll.
bool LoadWalk::ResolveImport(std::size_t start, const PeImport& import, ImportResult& outcome) {
  std::size_t current = start;
  std::string name = import.name;
  std::uint32_t ordinal = import.ordinal;
  // The import's hint belongs to the first DLL's name table. An ordinal has none, and neither has
  // a forwarded name, hence the reset to -1 further down.
  long hint = import.name.empty() ? -1 : import.hint;
  std::set<std::string> visited;
  std::string library;
  for (int forwards = 0;; ++forwards) {
    // Held by index: the deque keeps it where it is while others are added.
    const DllResult& module = result_.dlls[current];
    const PeExport* exported = name.empty() ? FindExportByOrdinal(module.file, ordinal)
                                            : FindExportByName(module.file, name, hint);
    if (exported == nullptr) {
      outcome.outcome = ImportResult::NotExported;
      const std::string what = NameOrOrdinal(name, ordinal);
      // The search came up empty, but the name may still stand in the table. A plain scan tells a
      // name that is absent from one the search cannot reach or that leads to no function.
      const auto entry =
          name.empty()
              ? module.file.exportNames.end()
              : std::find_if(module.file.exportNames.begin(), module.file.exportNames.end(),
                             [&name](const PeExportName& each) { return each.name == name; });
      if (entry != module.file.exportNames.end()) {
        outcome.missedBySearch = entry->exportIndex != PeExportName::NoExport;
        outcome.why = outcome.missedBySearch
                          ? module.name +
                                "'s export names are out of order, and the loader's search of them "
                                "misses this one"
                          : module.name + " names it for an unused function or one past its " +
                                std::to_string(module.file.functionCount) + " functions";
      } else if (forwards != 0) {
        // Only after a forwarder is there more to say; an import plainly absent from the first DLL
        // keeps an empty reason.
        outcome.why = library + " does not export " + what;
      }
      return true;
    }
    if (exported->forwarder.empty()) {
      outcome.outcome = ImportResult::Exported;
      return true;
    }
    const std::string& forwarder = exported->forwarder;
    outcome.forwards.push_back(forwarder);
    // Sixteen forwarders are followed and the seventeenth gives up. It is still listed among the
    // forwards, so the report shows where the chain stopped.
    if (forwards == MaximumForwards) {
      outcome.outcome = ImportResult::NotExported;
      outcome.why = "more than " + std::to_string(MaximumForwards) + " forwarders in a row";
      return true;
    }
    // Split at the last dot, since the DLL's part may hold dots itself: "my.core.Run" gives
    // "my.core" and "Run", while "NTDLL.Run" gives "NTDLL.dll" and "Run".
    const std::size_t dot = forwarder.rfind('.');
    library = LoaderFileName(forwarder.substr(0, dot));
    const std::string target = forwarder.substr(dot + 1);
    // DLLs are found whatever the case of their names; exports are not.
    if (!visited.insert(Lower(library) + "!" + target).second) {
      // The DLL and the target together mark a place already visited; passing through one DLL
      // twice for different names is no loop.
      outcome.outcome = ImportResult::NotExported;
      outcome.why = "the forwarders go round in a loop";
      return true;
    }
    // "#12" forwards to ordinal 12. The name must be emptied, as an empty name is what makes the
    // next round search by ordinal.
    if (!target.empty() && target[0] == '#') {
      name.clear();
      ordinal = static_cast<std::uint32_t>(std::strtoul(target.c_str() + 1, nullptr, 10));
    } else {
      name = target;
    }
    hint = -1;
    std::string hostName = library;
    // Kept apart because `library` is reworded below, while the message still needs the set's own
    // name.
    const std::string apiSet = library;
    if (IsApiSetName(library)) {
      ReadSchema();
      if (!schema_) {
        outcome.outcome = ImportResult::NotChecked;
        outcome.why = library + " is an API set, and there is " + schemaProblem_;
        return true;
      }
      // The forwarding DLL counts as the importer here, as the schema can give different importers
      // different hosts.
      const ApiSetSchema::Outcome set = schema_->Resolve(library, module.name, hostName);
      if (set != ApiSetSchema::Host) {
        outcome.outcome = ImportResult::NotExported;
        outcome.why = library + (set == ApiSetSchema::NoSuchSet
                                     ? " is an API set the system's schema does not know"
                                     : " is an API set the system's schema gives no DLL for");
        return true;
      }
      // From here on this is wording for a message, not a file name: "kernelbase.dll, which
      // api-ms-win-x-l1-1-0.dll stands for, does not export Run". The lookup uses hostName.
      library = hostName + ", which " + apiSet + " stands for,";
    }
    std::size_t next = 0;
    if (!Find(hostName, &module, "forwards to", next)) {
      return false;
    }
    const DllResult& found = result_.dlls[next];
    if (found.place == Place::NotLookedFor) {
      outcome.outcome = ImportResult::NotChecked;
      outcome.why = hostName + " is not in the host's folder, and there is no system folder";
      return true;
    }
    if (found.place == Place::Nowhere) {
      outcome.outcome = ImportResult::NotExported;
      outcome.why = hostName + " is in neither the host's folder nor the system folder";
      return true;
    }
    // Only a DLL that was found and read gets here, so the next round has exports to search.
    current = next;
  }
}

// Settles all imports of one dependency and counts them. When the API set or the DLL cannot be
// had, they share one outcome; otherwise each is resolved by itself.
bool LoadWalk::ResolveDependency(const DllResult* importer, const PeDependency& dependency,
                                 DependencyResult& outcome) {
  outcome.library = dependency.library;
  outcome.fileName = LoaderFileName(dependency.library);
  outcome.delayLoaded = dependency.delayLoaded;
  outcome.apiSet = IsApiSetName(outcome.fileName);
  // Copied before anything can fail, so that the early returns below have entries to mark and
  // count.
  for (const PeImport& import : dependency.imports) {
    ImportResult entry;
    entry.import = import;
    outcome.imports.push_back(std::move(entry));
  }
  std::string fileName = outcome.fileName;
  if (outcome.apiSet) {
    ReadSchema();
    if (!schema_) {
      outcome.apiSetNotChecked = true;
      outcome.apiSetProblem = schemaProblem_;
      for (ImportResult& entry : outcome.imports) {
        entry.outcome = ImportResult::NotChecked;
      }
      outcome.notChecked = outcome.imports.size();
      return true;
    }
    // The set's name goes in and the host's comes out in fileName, which is then searched for like
    // any other DLL; outcome.fileName keeps the set's name for the reports.
    const ApiSetSchema::Outcome set = schema_->Resolve(
        outcome.fileName, importer == nullptr ? result_.pluginName : importer->name, fileName);
    if (set != ApiSetSchema::Host) {
      outcome.apiSetProblem = set == ApiSetSchema::NoSuchSet
                                  ? "an API set the system's schema does not know"
                                  : "an API set the system's schema gives no DLL for";
      for (ImportResult& entry : outcome.imports) {
        entry.outcome = ImportResult::NotExported;
      }
      outcome.notExported = outcome.imports.size();
      return true;
    }
    outcome.apiSetHost = fileName;
  }
  // The API set returns above leave the index at NoDll, which is how later code tells that no DLL
  // was looked for.
  if (!Find(fileName, importer, "imports", outcome.dll)) {
    return false;
  }
  const DllResult& provider = result_.dlls[outcome.dll];
  if (provider.place == Place::NotLookedFor || provider.place == Place::Nowhere) {
    for (ImportResult& entry : outcome.imports) {
      // The DLL's absence decides for all its imports: not exported if it was looked for
      // everywhere, not checked if there was no system folder.
      entry.outcome =
          provider.place == Place::Nowhere ? ImportResult::NotExported : ImportResult::NotChecked;
    }
    (provider.place == Place::Nowhere ? outcome.notExported : outcome.notChecked) =
        outcome.imports.size();
    return true;
  }
  const std::size_t providerIndex = outcome.dll;
  for (ImportResult& entry : outcome.imports) {
    if (!ResolveImport(providerIndex, entry.import, entry)) {
      return false;
    }
    if (entry.outcome == ImportResult::NotChecked) {
      ++outcome.notChecked;
    } else if (entry.outcome == ImportResult::NotExported) {
      ++outcome.notExported;
    } else if (!entry.forwards.empty()) {
      ++outcome.forwarded;
      // Only the first step of a chain is kept: an import forwarded to "B.Run" and from there to
      // "C.Run" counts under B.dll.
      std::string first = entry.forwards.front();
      first.erase(first.rfind('.'));
      outcome.forwardedTo.insert(LoaderFileName(first));
    }
  }
  return true;
}

// A DLL beyond the plug-in's own imports: what the loader refuses in it,
// and its imports, each failure with the chain that led to it. The DLLs it
// delay-loads are not loaded with it.
bool LoadWalk::Walk(std::size_t index) {
  {
    DllResult& dll = result_.dlls[index];
    dll.refusals = dll.file.loaderRefusals;
    // A wrong machine is reported in place of the program test, so a program for another machine
    // gets one refusal for the two, not both.
    if (dll.file.machine != result_.plugin.machine) {
      dll.refusals.push_back("it is a DLL for " + MachineName(dll.file.machine) +
                             ", the plug-in for " + MachineName(result_.plugin.machine));
    } else if (!dll.file.isDll) {
      dll.refusals.push_back("it is a program, not a DLL");
    }
    // Refusals of the plug-in's own DLLs are shown beside them and counted at the end of Run; a
    // failure line here would count them twice.
    if (!dll.pluginsOwn) {
      for (const std::string& refusal : dll.refusals) {
        Fail(dll.chain + ": the loader refuses it: " + refusal);
      }
    }
  }
  // Held by reference: the deque keeps it where it is while others are added.
  const std::vector<PeDependency>& dependencies = result_.dlls[index].file.dependencies;
  // Gathered locally and stored at the end, so after a failure partway the DLL shows no
  // dependencies instead of some of them.
  std::vector<DependencyResult> outcomes;
  for (const PeDependency& dependency : dependencies) {
    if (dependency.delayLoaded) {
      continue;
    }
    DependencyResult outcome;
    if (!ResolveDependency(&result_.dlls[index], dependency, outcome)) {
      return false;
    }
    const DllResult& dll = result_.dlls[index];
    // Uses the name as imported, so a failure behind an API set names the set, not the host DLL.
    const std::string reached = Link(dll, "imports", outcome.fileName);
    // A DLL that is not there is said once: where the plug-in imports it,
    // or on the first chain that reaches it.
    const bool missingSaid =
        outcome.dll != DependencyResult::NoDll &&
        (result_.dlls[outcome.dll].pluginsOwn || !saidMissing_.insert(outcome.dll).second);
    // This has to be the first branch: such a dependency has no DLL index, and the branches after
    // it use that index.
    if (outcome.apiSet && outcome.apiSetHost.empty()) {
      Fail(reached + ": " + (outcome.apiSetNotChecked ? "not checked: " : "") +
               outcome.apiSetProblem,
           outcome.apiSetNotChecked);
    } else if (result_.dlls[outcome.dll].place == Place::Nowhere) {
      // If two DLLs import the same missing one, only the first gets a line, and it counts as one
      // problem.
      if (!missingSaid) {
        Fail(reached + ": not found in the host's folder or the system folder");
      }
    } else if (result_.dlls[outcome.dll].place == Place::NotLookedFor) {
      if (!missingSaid) {
        Fail(reached +
                 ": not checked: not in the host's folder, and no system folder to look in "
                 "(--system FOLDER)",
             true);
      }
    } else {
      // Here the DLL was found, so each import that fails gets its own line: three missing exports
      // make three problems.
      for (const ImportResult& entry : outcome.imports) {
        if (entry.outcome == ImportResult::Exported) {
          continue;
        }
        std::string text = entry.outcome == ImportResult::NotChecked
                               ? reached + ": " + ImportName(entry.import) + " not checked"
                               : reached + ", which does not export " + ImportName(entry.import);
        // The forwarders come before the reason, so the line reads along the path the search took.
        for (const std::string& forwarder : entry.forwards) {
          text += ", forwarded to " + forwarder;
        }
        if (!entry.why.empty()) {
          text += ": " + entry.why;
        }
        Fail(text, entry.outcome == ImportResult::NotChecked);
      }
    }
    outcomes.push_back(std::move(outcome));
  }
  // Stored only now, which is why a DLL's dependencies stay empty until it has been walked.
  result_.dlls[index].dependencies = std::move(outcomes);
  return true;
}

// Lists the plug-in's exports for the reports, then looks among them for the two things a host
// needs; each one missing counts as a problem.
void LoadWalk::CheckPluginsExports() {
  for (const PeExport& exported : result_.plugin.exports) {
    result_.pluginExports.push_back(NameOrOrdinal(exported.name, exported.ordinal));
  }
  const std::vector<std::string>& names = result_.pluginExports;
  // What the host looks for in a module it loads.
  const std::string marker =
      "ORVANE_BRIX2_INTERNAL_" + fs::u8path(result_.pluginName).stem().u8string();
  // The marker ends in the plug-in's file name without its extension, compared with case: Foo.dll
  // needs one ending in "Foo", so renaming the file alone makes this fail.
  if (std::find(names.begin(), names.end(), marker) == names.end()) {
    result_.pluginMissing.push_back("the module marker " + marker);
  }
  if (std::none_of(names.begin(), names.end(),
                   [](const std::string& name) { return StartsWith(name, "fctCreate"); })) {
    result_.pluginMissing.push_back("a creation function (fctCreate followed by a class name)");
  }
  result_.problems += result_.pluginMissing.size();
}

// What each import not exported is closest to; then, for each class the
// plug-in imports from that the DLL exports nothing of, the other classes
// its members were found in. A constructor or destructor, named after its
// class, is then looked for in that other class alone.
void LoadWalk::FindClosest(DependencyResult& dependency, MissingHints& hints) const {
  // The passes depend on one another: read the DLL's exports, find candidates for each missing
  // import, gather the classes the DLL exports nothing of, and search again for their constructors
  // and destructors. Only then are candidates copied into the result. The dependency must have a
  // DLL that was found.
  const PeFile& provider = result_.dlls[dependency.dll].file;
  hints.exportsNothing = provider.exports.empty();
  std::vector<ReadName> exports;
  std::set<std::string> scopes;
  for (const PeExport& exported : provider.exports) {
    // An export without a name cannot be compared, so its ordinal is passed on as a hint instead.
    if (exported.name.empty()) {
      hints.unnamed.push_back(exported.ordinal);
      continue;
    }
    exports.push_back(Read(exported.name));
    if (exports.back().signature) {
      scopes.insert(exports.back().signature->scope);
    }
  }
  // Pointers into the dependency's imports, which must not grow below. This list, `wanted` and
  // `closest` run side by side by index.
  std::vector<ImportResult*> missing;
  for (ImportResult& entry : dependency.imports) {
    if (entry.outcome == ImportResult::NotExported) {
      missing.push_back(&entry);
    }
  }
  std::vector<ReadName> wanted;
  std::vector<std::vector<Candidate>> closest;
  for (ImportResult* entry : missing) {
    wanted.push_back(Read(entry->import.name));
    const std::optional<Signature>& signature = wanted.back().signature;
    // A forwarded import fails elsewhere, and a name the search misses is there already, so
    // nothing close is sought. The empty list is still added to keep the indices in step.
    if (!signature || !entry->forwards.empty() || entry->missedBySearch) {
      closest.emplace_back();
      continue;
    }
    // Another constructor of a class the DLL exports is closer than any of
    // another class.
    const bool ownClass = !SpecialMember(*signature).empty() && scopes.count(signature->scope) != 0;
    // By now `exports` is complete; adding to it after this call would leave the candidates'
    // pointers dangling.
    closest.push_back(Closest(wanted.back(), exports, ownClass ? &signature->scope : nullptr));
  }
  // For each lost class, how many of its members are missing and in which classes their closest
  // exports were found.
  std::map<std::string, std::pair<std::size_t, std::set<std::string>>> lostClasses;
  for (std::size_t index = 0; index < missing.size(); ++index) {
    const std::optional<Signature>& signature = wanted[index].signature;
    if (!signature || !missing[index]->forwards.empty() || missing[index]->missedBySearch ||
        signature->scope.empty() || scopes.count(signature->scope) != 0) {
      continue;
    }
    auto& [count, others] = lostClasses[signature->scope];
    ++count;
    // A constructor or destructor adds to the count but has no say in which class replaced its
    // own, as one can be found in nearly any class.
    if (SpecialMember(*signature).empty()) {
      for (const Candidate& candidate : closest[index]) {
        // A candidate without a class goes in as an empty name, which counts as one more answer
        // and so can keep the class from having a single replacement.
        others.insert(candidate.name->signature ? candidate.name->signature->scope : "");
      }
    }
  }
  for (std::size_t index = 0; index < missing.size(); ++index) {
    const std::optional<Signature>& signature = wanted[index].signature;
    if (!signature || SpecialMember(*signature).empty()) {
      continue;
    }
    auto lost = lostClasses.find(signature->scope);
    // If Old::Draw and Old::Size were both found only in New, Old's constructor is now sought in
    // New alone. With two classes in the set there is no telling which to use.
    if (lost != lostClasses.end() && lost->second.second.size() == 1) {
      std::vector<Candidate> inOther =
          Closest(wanted[index], exports, &*lost->second.second.begin());
      // Where the other class has no such member, the first search's candidates stay.
      if (!inOther.empty()) {
        closest[index] = std::move(inOther);
      }
    }
  }
  for (std::size_t index = 0; index < missing.size(); ++index) {
    // Copied out as text because the candidates point into `exports`, which ends with this method.
    for (const Candidate& candidate : closest[index]) {
      missing[index]->closest.push_back(
          {candidate.name->decorated, Shown(*candidate.name), candidate.differences});
    }
  }
  for (const auto& [scope, found] : lostClasses) {
    const auto& [count, others] = found;
    // The hint is given only when the members agree on one class, and that class has a name.
    if (others.size() == 1 && !others.begin()->empty()) {
      hints.lostClasses.push_back({scope, count, *others.begin()});
    }
  }
}

// Which DLLs of the host's folder export the imports of a DLL that is not
// there: the host's framework may have another name.
void LoadWalk::FindOtherNames(const std::vector<std::size_t>& missing) {
  if (missing.empty()) {
    return;
  }
  std::vector<std::vector<OtherName>> others(missing.size());
  for (const auto& [key, path] : hostFiles_) {
    if (path.extension().u8string().size() != 4 || Lower(path.extension().u8string()) != ".dll") {
      continue;
    }
    // One read of each file for every dependency not found, none for a DLL
    // of the load, which is read already.
    const auto known = known_.find(key);
    // Declared outside the branches because `file` may point to it until the end of this round.
    PeFile read;
    std::string ignored;
    const PeFile* file = nullptr;
    if (known != known_.end() && result_.dlls[known->second].place == Place::HostFolder) {
      file = &result_.dlls[known->second].file;
    } else if (ReadPe(path, key, read, ignored)) {
      // This search only offers hints, so a file that cannot be read is passed over and its error
      // dropped, where in Find it would end the check.
      file = &read;
    } else {
      continue;
    }
    std::set<std::string> names;
    for (const PeExport& exported : file->exports) {
      names.insert(exported.name);
    }
    for (std::size_t index = 0; index < missing.size(); ++index) {
      std::size_t count = 0;
      for (const PeImport& import : result_.plugin.dependencies[missing[index]].imports) {
        // Imports by ordinal are left out: the same number in another DLL says nothing about its
        // being the same function.
        if (!import.name.empty() && names.count(import.name) != 0) {
          ++count;
        }
      }
      if (count != 0) {
        others[index].push_back({path.filename().u8string(), count});
      }
    }
  }
  for (std::size_t index = 0; index < missing.size(); ++index) {
    // Most matches first, at most three kept. The sort is stable, so ties stay in the order of
    // their lower-case names: counts of 4, 9, 4 and 1 give 9, 4, 4.
    std::stable_sort(others[index].begin(), others[index].end(),
                     [](const auto& left, const auto& right) { return left.count > right.count; });
    if (others[index].size() > 3) {
      others[index].resize(3);
    }
    // `missing` holds positions among the plug-in's dependencies, and Run has already added an
    // empty list at each of them.
    result_.otherNames[missing[index]] = std::move(others[index]);
  }
}

// Checks the request and reads what the rest relies on, the folder listings and the plug-in, so a
// wrong path is reported before any import is resolved.
bool LoadWalk::Open() {
  if (request_.hostFolder.empty()) {
    result_.error = "the host folder is an empty path";
    return false;
  }
  if (request_.plugin.empty()) {
    result_.error = "the plug-in is an empty path";
    return false;
  }
  if (!ListFolder(request_.hostFolder, hostFiles_, result_.error)) {
    return false;
  }
  // The system folder is optional. Without it the list stays empty, and Find tells "not looked
  // for" from "nowhere" by the request.
  if (!request_.systemFolder.empty() &&
      !ListFolder(request_.systemFolder, systemFiles_, result_.error)) {
    return false;
  }
  if (!ReadPe(NativePath(request_.plugin), request_.plugin, result_.plugin, result_.error)) {
    return false;
  }
  if (!result_.plugin.isDll) {
    result_.error = request_.plugin + ": a program, not a DLL";
    return false;
  }
  return true;
}

// The order matters: the plug-in's dependencies come first so that the DLLs they name are marked
// as its own, then the queue, then the hints and counts that need the whole load.
bool LoadWalk::Run() {
  // Set ahead of Open, so that the names and this flag are filled in even when the input turns out
  // to be bad.
  result_.hasSystemFolder = !request_.systemFolder.empty();
  result_.pluginPath = request_.plugin;
  result_.pluginName = fs::u8path(request_.plugin).filename().u8string();
  if (!Open()) {
    return false;
  }
  CheckPluginsExports();
  result_.pluginRefusals = result_.plugin.loaderRefusals;
  result_.problems += result_.pluginRefusals.size();
  // The plug-in's own DLLs first, the delay-loaded ones among them, which
  // it calls into as it runs; then what they bring in, in turn.
  std::vector<std::size_t> notThere;
  for (const PeDependency& dependency : result_.plugin.dependencies) {
    DependencyResult outcome;
    if (!ResolveDependency(nullptr, dependency, outcome)) {
      return false;
    }
    for (ImportResult& entry : outcome.imports) {
      // Names are read for display only here, so only the plug-in's own imports carry an
      // undecorated form and the C++ mark.
      const ReadName name = Read(entry.import.name);
      entry.shown = entry.import.name.empty() ? ImportName(entry.import) : Shown(name);
      entry.cxxName = name.signature.has_value();
      entry.member = name.signature ? name.signature->member : std::string();
    }
    // These totals cover the plug-in's imports alone; what fails further down the load is counted
    // through Fail.
    result_.imports += outcome.imports.size();
    result_.notExported += outcome.notExported;
    result_.notChecked += outcome.notChecked;
    MissingHints hints;
    if (outcome.dll != DependencyResult::NoDll) {
      const DllResult& provider = result_.dlls[outcome.dll];
      if (provider.place == Place::Nowhere || provider.place == Place::NotLookedFor) {
        // The size before the push below is the index this dependency is about to get.
        notThere.push_back(result_.dependencies.size());
      } else if (outcome.notExported != 0) {
        FindClosest(outcome, hints);
      }
    }
    // The three lists are added to together, so one index serves for a dependency, its hints and
    // its other names.
    result_.dependencies.push_back(std::move(outcome));
    result_.hints.push_back(std::move(hints));
    result_.otherNames.emplace_back();
  }
  // By index, and with the size read anew each time, because Walk adds to the list and would
  // invalidate iterators. It ends because Find queues a given name only once.
  for (std::size_t next = 0; next < toWalk_.size(); ++next) {
    if (!Walk(toWalk_[next])) {
      return false;
    }
  }
  // Left until the walk is over, so DLLs of the host's folder that were read along the way are not
  // read again.
  FindOtherNames(notThere);
  // The plug-in's own DLLs' refusals, shown beside them.
  for (const DllResult& dll : result_.dlls) {
    // Walk fills in the refusals, so they can be counted only after the queue is done.
    if (dll.pluginsOwn) {
      result_.problems += dll.refusals.size();
    }
  }
  return true;
}

}  // namespace

// The wording goes into the JSON report as it stands, so a change here changes that format too.
std::string PlaceName(Place place) {
  switch (place) {
    case Place::HostFolder:
      return "the host's folder";
    case Place::SystemFolder:
      return "the system folder";
    case Place::Nowhere:
      return "nowhere";
    case Place::NotLookedFor:
      return "not looked for";
  }
  return "";
}

FitResult ResolveFit(const FitRequest& request) {
  FitResult result;
  LoadWalk walk(request, result);
  if (!walk.Run()) {
    // The result goes back as far as it was filled; with this status only its error is meant to be
    // reported.
    result.status = BadInput;
    return result;
  }
  // Certain failures outweigh open questions: one import not exported and three not checked give
  // DoesNotFit, while the three alone give NotKnown.
  if (result.problems == 0 && result.notExported == 0 && result.notChecked == 0 &&
      result.loadNotChecked == 0) {
    result.status = Fits;
  } else if (result.problems == 0 && result.notExported == 0) {
    result.status = NotKnown;
  } else {
    result.status = DoesNotFit;
  }
  return result;
}

}  // namespace fitcheck
