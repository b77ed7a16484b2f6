/*
 * Checks a plug-in DLL's imports against the exports of the DLLs in a host's folder and, if given,
 * a system folder, then writes a report and returns a verdict. CheckFit makes a Check for one run:
 * Run lists the folders, reads the plug-in, and for each DLL it depends on calls Find to load it
 * and Resolve to follow each import. Both folder maps must be filled before Find is called, since
 * it looks nowhere else. Loaded modules are kept in a cache that the results point into. Writing
 * starts once every import is resolved; imports not exported are then matched with the closest
 * exports by their parsed signatures.
 */
#include "FitCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "PeFile.h"
#include "Signature.h"
#include "Undecorate.h"

namespace fitcheck {
namespace {

namespace fs = std::filesystem;

// Far above any DLL; a file this large is refused before it is read.
const std::uintmax_t MaximumFileSize = 1ULL << 30;
// The loader follows a chain of forwarders; one this long is taken as broken.
const int MaximumForwards = 16;
// Exports as close as the closest, shown beside it.
const std::size_t MaximumTies = 4;

// The lambda takes unsigned char because std::tolower is undefined for the negative values a plain
// char may hold, such as the bytes of a UTF-8 name. Keys of the folder maps and of modules_ all
// pass through here, so lookups in them must as well.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char character) {
    return static_cast<char>(std::tolower(character));
  });
  return text;
}

// A text shorter than `start` compares unequal, since compare cuts the range at the end of the
// text; no length test is needed.
bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// The Windows loader maps these names to real DLLs by itself, so there is no file to look for. Run
// and Resolve test for them before calling Find, which would report them as not found.
bool IsApiSet(const std::string& library) {
  const std::string key = Lower(library);
  return StartsWith(key, "api-ms-") || StartsWith(key, "ext-ms-");
}

// `path` is what is opened and `shown` is what the messages name. The tests go from cheap to
// costly, and the error_code overloads turn file system failures into messages rather than
// exceptions.
bool ReadPe(const fs::path& path, const std::string& shown, PeFile& file, std::string& error) {
  std::error_code code;
  const fs::file_status status = fs::status(path, code);
  if (code || !fs::exists(status)) {
    error = shown + ": no such file";
    return false;
  }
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
  // Tested before the buffer is allocated, which also keeps the size within size_t where that has
  // 32 bits. The limit itself, 1073741824 bytes, is refused.
  if (size >= MaximumFileSize) {
    error = shown + ": " + std::to_string(size) + " bytes, 1 GiB or more: not a DLL";
    return false;
  }
  std::ifstream stream(path, std::ios::binary);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  // A read that ends early, as when the file has shrunk since its size was taken, sets the
  // stream's fail bit and is refused too. An empty file passes and is left to ParsePeFile.
  if (!stream ||
      !stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    error = shown + ": cannot be read";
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
  const fs::file_status status = fs::status(fs::u8path(folder), code);
  if (code || !fs::exists(status)) {
    error = folder + ": no such folder";
    return false;
  }
  if (!fs::is_directory(status)) {
    error = folder + ": not a folder";
    return false;
  }
  fs::directory_iterator entries(fs::u8path(folder), code);
  if (code) {
    error = folder + ": cannot be read: " + code.message();
    return false;
  }
  for (const fs::directory_entry& entry : entries) {
    std::error_code ignored;
    // An entry whose type cannot be told counts as not regular and is left out, rather than
    // failing the whole folder.
    if (entry.is_regular_file(ignored)) {
      // Where the file system tells case apart, "A.dll" and "a.dll" share the key "a.dll"; emplace
      // keeps whichever the directory lists first.
      files.emplace(Lower(entry.path().filename().u8string()), entry.path());
    }
  }
  return true;
}

// A name as far as it could be read: `signature` is set only when `undecorated` is, and a plain C
// name may have neither.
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

// Falls back from the rendered signature to the undecorated text, and from that to the raw name,
// so there is something to print however little was understood.
std::string Shown(const ReadName& name) {
  if (name.signature) {
    return Render(*name.signature);
  }
  return name.undecorated ? *name.undecorated : name.decorated;
}

// An empty name marks an import by ordinal, here and throughout the check.
std::string ImportName(const PeImport& import) {
  return import.name.empty() ? "ordinal " + std::to_string(import.ordinal) : import.name;
}

// A DLL as the loader would find it.
struct Module {
  // Stays false for a DLL in neither folder. Such a module is cached all the same, and its `file`
  // is left as constructed, so test this first.
  bool found = false;
  std::string where;  // "the host's folder", "the system folder"
  PeFile file;
};

// Where an import leads: the export, through any forwarders.
struct Resolution {
  // NotChecked arises only when a forwarder leads to a DLL outside the host's folder and no system
  // folder was given.
  enum Outcome { Exported, NotExported, NotChecked } outcome = Exported;
  std::vector<std::string> forwards;  // each forwarder followed, "OTHER.Name"
  // Also set for NotChecked. It stays empty when the first DLL itself lacks the export, as no
  // forwarder was followed.
  std::string why;                    // for a forwarder that leads nowhere
};

// One export as close to an import as any other.
struct Candidate {
  // Points into the vector handed to Closest, which must neither grow nor go away while candidates
  // are in use.
  const ReadName* name;
  std::vector<std::string> differences;
};

// Holds the state of a single check. Run is meant to be called once per object: it fills the
// folder maps and adds to problems_ without clearing them.
class Check {
 public:
  Check(const FitRequest& request, std::ostream& report) : request_(request), report_(report) {}

  FitStatus Run(std::string& error);

 private:
  // False means that a file was found but could not be read. A DLL that is in neither folder is a
  // success with `module->found` false.
  bool Find(const std::string& library, const Module*& module, std::string& error);
  bool Resolve(const Module& module, const PeImport& import, Resolution& resolution,
               std::string& error);
  void ReportExports(const std::string& moduleName);
  void ReportMissing(const PeDependency& dependency, const Module& provider,
                     const std::vector<std::pair<PeImport, Resolution>>& missing);
  // The exports that differ the least, of the class `scope` alone when given.
  static std::vector<Candidate> Closest(const ReadName& wanted,
                                        const std::vector<ReadName>& exports,
                                        const std::string* scope);
  void ReportOtherNames(const PeDependency& dependency);

  // Both references must outlive the object; CheckFit's parameters do.
  const FitRequest& request_;
  std::ostream& report_;
  PeFile plugin_;
  std::map<std::string, fs::path> hostFiles_;
  std::map<std::string, fs::path> systemFiles_;
  // Keyed by lower-case file name. Each Module stays at one address while the map grows, which the
  // provider pointers kept by Run rely on.
  std::map<std::string, std::unique_ptr<Module>> modules_;
  // Faults that belong to no single import: a missing marker or creation function, or a provider
  // that is for another machine or is not a DLL. Run counts the imports not exported apart from
  // these.
  int problems_ = 0;
};

bool Check::Find(const std::string& library, const Module*& module, std::string& error) {
  const std::string key = Lower(library);
  auto known = modules_.find(key);
  if (known != modules_.end()) {
    module = known->second.get();
    return true;
  }
  auto loaded = std::make_unique<Module>();
  // The order is the search order: a DLL in the host's folder hides one of the same name in the
  // system folder.
  const std::pair<const std::map<std::string, fs::path>*, const char*> places[] = {
      {&hostFiles_, "the host's folder"}, {&systemFiles_, "the system folder"}};
  for (const auto& [files, where] : places) {
    auto found = files->find(key);
    if (found == files->end()) {
      continue;
    }
    const std::string folder = files == &hostFiles_ ? request_.hostFolder : request_.systemFolder;
    // Named as the folder was given, with "/", which both systems read.
    const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
    // Folders "host" and "host/" both give "host/a.dll". The file name comes from the directory
    // entry, so it is shown in the case it has on disk.
    const std::string shown = folder + (separated ? "" : "/") + found->second.filename().u8string();
    // Nothing is cached on failure, as the error ends the whole check with BadInput.
    if (!ReadPe(found->second, shown, loaded->file, error)) {
      return false;
    }
    loaded->found = true;
    loaded->where = where;
    break;
  }
  module = loaded.get();
  // A DLL that was not found is stored too, so later imports and forwarders that name it skip the
  // search.
  modules_.emplace(key, std::move(loaded));
  return true;
}

// Each pass looks up the current name or ordinal in the current module, then either settles the
// outcome or moves both on to the forwarder's target. Returns false only when a DLL on the way
// cannot be read; a chain that leads nowhere is an outcome, not an error.
bool Check::Resolve(const Module& start, const PeImport& import, Resolution& resolution,
                    std::string& error) {
  const Module* module = &start;
  std::string name = import.name;
  std::uint32_t ordinal = import.ordinal;
  // Holds the targets of forwarders but not the starting export, so a loop through the start shows
  // one step late: if F in a.dll forwards to b.F and that to a.F, the third forwarder, b.F again,
  // is the one refused.
  std::set<std::string> visited;
  std::string library;
  for (int forwards = 0;; ++forwards) {
    // An empty name selects the lookup by ordinal. Names are compared with their case, as exports
    // are distinct by it.
    const auto exported = std::find_if(
        module->file.exports.begin(), module->file.exports.end(), [&](const PeExport& entry) {
          return name.empty() ? entry.ordinal == ordinal : entry.name == name;
        });
    if (exported == module->file.exports.end()) {
      resolution.outcome = Resolution::NotExported;
      // On the first pass `why` stays empty: the provider simply lacks the export, and
      // ReportMissing looks for the closest one instead of printing a chain.
      if (forwards != 0) {
        resolution.why = library + " does not export " +
                         (name.empty() ? "ordinal " + std::to_string(ordinal) : name);
      }
      return true;
    }
    if (exported->forwarder.empty()) {
      resolution.outcome = Resolution::Exported;
      return true;
    }
    const std::string& forwarder = exported->forwarder;
    resolution.forwards.push_back(forwarder);
    // The count starts at 0 and the forwarder is already recorded, so 16 are followed and the 17th
    // ends the search.
    if (forwards == MaximumForwards) {
      resolution.outcome = Resolution::NotExported;
      resolution.why = "more than " + std::to_string(MaximumForwards) + " forwarders in a row";
      return true;
    }
    // The last dot divides DLL from export, as the DLL part may hold dots: "NTDLL.RtlAllocateHeap"
    // gives "NTDLL", while "a.drv.Name" gives "a.drv".
    const std::size_t dot = forwarder.rfind('.');
    library = forwarder.substr(0, dot);
    const std::string target = forwarder.substr(dot + 1);
    // Only a name without an extension gets one: "NTDLL" becomes "NTDLL.dll" and "a.drv" stays.
    if (library.find('.') == std::string::npos) {
      library += ".dll";
    }
    // DLLs are found whatever the case of their names; exports are not.
    if (!visited.insert(Lower(library) + "!" + target).second) {
      resolution.outcome = Resolution::NotExported;
      resolution.why = "the forwarders go round in a loop";
      return true;
    }
    // The chain ends here as exported, since there is no file in which to follow it further.
    if (IsApiSet(library)) {
      resolution.outcome = Resolution::Exported;
      return true;
    }
    // "#12" forwards to ordinal 12. The name must be cleared, or the next pass would go on
    // searching by the old one.
    if (!target.empty() && target[0] == '#') {
      name.clear();
      ordinal = static_cast<std::uint32_t>(std::strtoul(target.c_str() + 1, nullptr, 10));
    } else {
      name = target;
    }
    if (!Find(library, module, error)) {
      return false;
    }
    // Without a system folder the DLL may well be one of the system's, so the import stays
    // undecided; with both folders searched, its absence is a definite failure.
    if (!module->found) {
      if (request_.systemFolder.empty()) {
        resolution.outcome = Resolution::NotChecked;
        resolution.why = library + " is not in the host's folder, and there is no system folder";
      } else {
        resolution.outcome = Resolution::NotExported;
        resolution.why = library + " is in neither the host's folder nor the system folder";
      }
      return true;
    }
  }
}

// `moduleName` is the plug-in's file name without its extension, in the case it was given in. It
// becomes part of the marker, which is compared exactly, so a renamed DLL fails this test.
void Check::ReportExports(const std::string& moduleName) {
  std::vector<std::string> names;
  for (const PeExport& exported : plugin_.exports) {
    names.push_back(exported.name.empty() ? "ordinal " + std::to_string(exported.ordinal)
                                          : exported.name);
  }
  report_ << "exports:";
  for (std::size_t index = 0; index < names.size(); ++index) {
    report_ << (index == 0 ? " " : ", ") << names[index];
  }
  report_ << (names.empty() ? " none\n" : "\n");
  // What the host looks for in a module it loads.
  const std::string marker = "ORVANE_BRIX2_INTERNAL_" + moduleName;
  if (std::find(names.begin(), names.end(), marker) == names.end()) {
    report_ << "  missing: the module marker " << marker << "\n";
    ++problems_;
  }
  // True for an empty list as well, so a DLL that exports nothing adds two to problems_.
  if (std::none_of(names.begin(), names.end(),
                   [](const std::string& name) { return StartsWith(name, "fctCreate"); })) {
    report_ << "  missing: a creation function (fctCreate followed by a class name)\n";
    ++problems_;
  }
}

// The exports of the same member name, whatever its case and class, or of
// that name undecorated, that differ the least, part by part.
std::vector<Candidate> Check::Closest(const ReadName& wanted, const std::vector<ReadName>& exports,
                                      const std::string* scope) {
  // `wanted` must have a signature, which is dereferenced below; callers pass over names without
  // one. Every match is scored first, as the least distance is known only at the end.
  std::vector<std::pair<int, Candidate>> scored;
  const Signature& signature = *wanted.signature;
  const std::string special = SpecialMember(signature);
  for (const ReadName& exported : exports) {
    // With a scope given, exports without a signature drop out too, so a C name is never offered
    // for a search within one class.
    if (scope != nullptr && (!exported.signature || exported.signature->scope != *scope)) {
      continue;
    }
    if (exported.signature) {
      // Constructors of two classes have different member names, so the second test pairs them by
      // kind instead.
      if (SameIgnoringCase(exported.signature->member, signature.member) ||
          (!special.empty() && SpecialMember(*exported.signature) == special)) {
        scored.push_back({Distance(signature, *exported.signature),
                          {&exported, Differences(signature, *exported.signature)}});
      }
    } else if (!exported.undecorated && SameIgnoringCase(exported.decorated, signature.member)) {
      // Declared extern "C" by the host, C++ by the plug-in's headers.
      const std::string kind = signature.function ? "function" : "variable";
      // The fixed score places a C name among the C++ matches: it beats one at distance 3, ties
      // with one at 2 and loses to one at 1.
      scored.push_back({2,
                        {&exported,
                         {"decoration: the import is a C++ " + kind +
                          ", the export a C name "
                          "without C++ decoration (extern \"C\")"}}});
    }
  }
  std::vector<Candidate> closest;
  // min_element would return the end iterator for an empty list, which must not be dereferenced.
  if (scored.empty()) {
    return closest;
  }
  const int least =
      std::min_element(scored.begin(), scored.end(), [](const auto& left, const auto& right) {
        return left.first < right.first;
      })->first;
  // All ties are kept, in the order of the exports. ReportMissing limits how many are printed and
  // counts the rest.
  for (auto& [distance, candidate] : scored) {
    if (distance == least) {
      closest.push_back(std::move(candidate));
    }
  }
  return closest;
}

// `wanted` and `closest` run parallel to `missing`, and the loops share one index. The closest
// exports are found in two passes: the first searches widely, the second uses what it showed about
// renamed classes to narrow the search for constructors and destructors.
void Check::ReportMissing(const PeDependency& dependency, const Module& provider,
                          const std::vector<std::pair<PeImport, Resolution>>& missing) {
  report_ << "\nnot exported by " << dependency.library << ":\n";
  // Filled completely before the first call of Closest, because the candidates keep pointers to
  // its elements.
  std::vector<ReadName> exports;
  std::vector<std::uint32_t> unnamed;
  std::set<std::string> scopes;
  for (const PeExport& exported : provider.file.exports) {
    if (exported.name.empty()) {
      unnamed.push_back(exported.ordinal);
      continue;
    }
    exports.push_back(Read(exported.name));
    if (exports.back().signature) {
      scopes.insert(exports.back().signature->scope);
    }
  }
  // What each import is closest to; then, for each class the plug-in imports
  // from that the DLL exports nothing of, the other classes its members were
  // found in. A constructor or destructor, named after its class, is then
  // looked for in that other class alone.
  std::vector<ReadName> wanted;
  std::vector<std::vector<Candidate>> closest;
  for (const auto& entry : missing) {
    wanted.push_back(Read(entry.first.name));
    const std::optional<Signature>& signature = wanted.back().signature;
    if (!signature || !entry.second.forwards.empty()) {
      // An empty entry keeps the indexes in step. A forwarded import needs no candidates, since
      // the provider does export its name and the fault lies further on.
      closest.emplace_back();
      continue;
    }
    // Another constructor of a class the DLL exports is closer than any of
    // another class.
    const bool ownClass = !SpecialMember(*signature).empty() && scopes.count(signature->scope) != 0;
    closest.push_back(Closest(wanted.back(), exports, ownClass ? &signature->scope : nullptr));
  }
  // By class: how many missing imports it has, and the classes in which their closest exports were
  // found.
  std::map<std::string, std::pair<std::size_t, std::set<std::string>>> lostClasses;
  for (std::size_t index = 0; index < missing.size(); ++index) {
    const std::optional<Signature>& signature = wanted[index].signature;
    if (!signature || !missing[index].second.forwards.empty() || signature->scope.empty() ||
        scopes.count(signature->scope) != 0) {
      continue;
    }
    auto& [count, others] = lostClasses[signature->scope];
    ++count;
    // Constructors and destructors add to the count but name no other class: in the first pass
    // they match those of any class, which says little about where this one went.
    if (SpecialMember(*signature).empty()) {
      for (const Candidate& candidate : closest[index]) {
        // A C name or a function outside any class adds the empty string, which the hint below
        // must rule out.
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
    // Only when the other members agree on one class. If the closest exports of Old::Draw and
    // Old::Size are all in New, the constructor of Old is looked for in New alone; if nothing is
    // found there, the wider result stands.
    if (lost != lostClasses.end() && lost->second.second.size() == 1) {
      std::vector<Candidate> inOther =
          Closest(wanted[index], exports, &*lost->second.second.begin());
      if (!inOther.empty()) {
        closest[index] = std::move(inOther);
      }
    }
  }
  for (std::size_t entry = 0; entry < missing.size(); ++entry) {
    const auto& [import, resolution] = missing[entry];
    // An ordinal holds no name to compare, so there is nothing more to print.
    if (import.name.empty()) {
      report_ << "  " << ImportName(import) << "\n";
      continue;
    }
    report_ << "  " << Shown(wanted[entry]) << "\n";
    report_ << "    imported as  " << wanted[entry].decorated << "\n";
    if (!resolution.forwards.empty()) {
      for (const std::string& forwarder : resolution.forwards) {
        report_ << "    forwarded to " << forwarder << "\n";
      }
      report_ << "    which fails  " << resolution.why << "\n";
      continue;
    }
    if (!wanted[entry].signature) {
      report_ << "    closest      none: the name is not one of a C++ function or variable\n";
      continue;
    }
    const std::vector<Candidate>& candidates = closest[entry];
    if (candidates.empty()) {
      report_ << "    closest      none: " << dependency.library << " exports nothing named "
              << wanted[entry].signature->member << "\n";
      continue;
    }
    // With six ties, four are printed and the line after the loop says "and 2 more as close".
    for (std::size_t index = 0; index < candidates.size() && index < MaximumTies; ++index) {
      const Candidate& candidate = candidates[index];
      report_ << (index == 0 ? "    closest      " : "    as close     ") << Shown(*candidate.name)
              << "\n";
      report_ << "    exported as  " << candidate.name->decorated << "\n";
      if (candidate.differences.empty()) {
        report_ << "    differs in   nothing that the undecorated names show\n";
      }
      for (std::size_t line = 0; line < candidate.differences.size(); ++line) {
        report_ << (line == 0 ? "    differs in   " : "                 ")
                << candidate.differences[line] << "\n";
      }
    }
    if (candidates.size() > MaximumTies) {
      report_ << "    and " << candidates.size() - MaximumTies << " more as close\n";
    }
  }
  for (const auto& [scope, found] : lostClasses) {
    const auto& [count, others] = found;
    // The set is empty when only constructors or destructors were missing or nothing was close,
    // and holds several classes when the members disagree; neither supports a guess at a new name.
    if (others.size() == 1 && !others.begin()->empty()) {
      report_ << "  hint: " << dependency.library << " exports nothing of class " << scope
              << ", and the closest exports of the " << count
              << (count == 1 ? " member" : " members") << " imported from it are members of "
              << *others.begin() << ": the class may have that name there\n";
    }
  }
  if (!unnamed.empty()) {
    report_ << "  hint: " << dependency.library << " exports " << unnamed.size()
            << (unnamed.size() == 1 ? " function" : " functions") << " by ordinal alone, without a "
            << "name (";
    // At most ten ordinals are listed; the dots after the loop show that there are more.
    for (std::size_t index = 0; index < unnamed.size() && index < 10; ++index) {
      report_ << (index == 0 ? "ordinal " : ", ") << unnamed[index];
    }
    report_ << (unnamed.size() > 10 ? ", ..." : "")
            << "): a name above may be one of them, which only the host's import library tells; "
               "a plug-in built against it (windows-msvc-sdk) imports them by ordinal\n";
  }
}

// Which DLLs of the host's folder export the imports of a DLL that is not
// there: the host's framework may have another name.
void Check::ReportOtherNames(const PeDependency& dependency) {
  std::vector<std::pair<std::size_t, std::string>> others;
  for (const auto& [key, path] : hostFiles_) {
    if (path.extension().u8string().size() != 4 || Lower(path.extension().u8string()) != ".dll") {
      continue;
    }
    PeFile file;
    std::string ignored;
    // Unreadable files are passed over, error and all: this only gathers a hint, and Run has
    // already begun to write, so it is too late for BadInput.
    if (!ReadPe(path, key, file, ignored)) {
      continue;
    }
    std::set<std::string> names;
    for (const PeExport& exported : file.exports) {
      names.insert(exported.name);
    }
    std::size_t count = 0;
    for (const PeImport& import : dependency.imports) {
      // Imports by ordinal are not counted, as the same number may stand for another function in
      // another DLL. "all" is therefore printed only when every import has a name and this DLL
      // exports it.
      if (!import.name.empty() && names.count(import.name) != 0) {
        ++count;
      }
    }
    if (count != 0) {
      others.emplace_back(count, path.filename().u8string());
    }
  }
  // Most matches first. Equal counts keep the order of hostFiles_, by lower-case name, so the
  // report does not depend on the directory's order.
  std::stable_sort(others.begin(), others.end(),
                   [](const auto& left, const auto& right) { return left.first > right.first; });
  for (std::size_t index = 0; index < others.size() && index < 3; ++index) {
    const auto& [count, name] = others[index];
    report_ << "    but " << name << " in the host's folder exports "
            << (count == dependency.imports.size() ? "all " : "") << count << " of them: "
            << "the host's DLL may have that name, which the plug-in cannot load by another; "
               "build it against the host's SDK (windows-msvc-sdk)\n";
  }
}

// Works in three stages: validate and read the input, resolve every import into `outcomes`, then
// write. The first two are the only ones that return BadInput, and they write nothing to the
// report.
FitStatus Check::Run(std::string& error) {
  if (request_.hostFolder.empty()) {
    error = "the host folder is an empty path";
    return BadInput;
  }
  if (request_.plugin.empty()) {
    error = "the plug-in is an empty path";
    return BadInput;
  }
  if (!ListFolder(request_.hostFolder, hostFiles_, error)) {
    return BadInput;
  }
  // An empty path leaves systemFiles_ empty, so Find searches the host's folder alone.
  if (!request_.systemFolder.empty() && !ListFolder(request_.systemFolder, systemFiles_, error)) {
    return BadInput;
  }
  if (!ReadPe(fs::u8path(request_.plugin), request_.plugin, plugin_, error)) {
    return BadInput;
  }
  if (!plugin_.isDll) {
    error = request_.plugin + ": a program, not a DLL";
    return BadInput;
  }
  // Every file is read and every forwarder followed before a line is
  // written: bad input never gives half a report.
  struct Outcome {
    // Points into plugin_.dependencies, which must not change once the plug-in has been read.
    const PeDependency* dependency = nullptr;
    bool apiSet = false;
    // Null for an API set, so the later loops test `apiSet` before they use it.
    const Module* provider = nullptr;
    std::vector<std::pair<PeImport, Resolution>> missing;
    std::size_t forwarded = 0;
    std::set<std::string> forwardedTo;
    std::size_t notChecked = 0;
  };
  std::vector<Outcome> outcomes;
  for (const PeDependency& dependency : plugin_.dependencies) {
    Outcome outcome;
    outcome.dependency = &dependency;
    outcome.apiSet = IsApiSet(dependency.library);
    if (!outcome.apiSet) {
      if (!Find(dependency.library, outcome.provider, error)) {
        return BadInput;
      }
      for (const PeImport& import : dependency.imports) {
        // With no file there is nothing to resolve. The counters stay at zero, and the writing
        // loop counts all the imports of this DLL at once.
        if (!outcome.provider->found) {
          break;
        }
        Resolution resolution;
        if (!Resolve(*outcome.provider, import, resolution, error)) {
          return BadInput;
        }
        if (resolution.outcome == Resolution::NotChecked) {
          ++outcome.notChecked;
        } else if (resolution.outcome == Resolution::NotExported) {
          outcome.missing.emplace_back(import, std::move(resolution));
        } else if (!resolution.forwards.empty()) {
          // Reached only for imports that were exported in the end; failed chains are in `missing`
          // and undecided ones in `notChecked`.
          ++outcome.forwarded;
          std::string first = resolution.forwards.front();
          // Only the first DLL of the chain is named: "NTDLL.RtlAllocateHeap" is cut to "NTDLL"
          // and shown as "NTDLL.dll", by the same extension rule as in Resolve.
          first.erase(first.rfind('.'));
          outcome.forwardedTo.insert(first.find('.') == std::string::npos ? first + ".dll" : first);
        }
      }
    }
    outcomes.push_back(std::move(outcome));
  }

  const fs::path pluginPath = fs::u8path(request_.plugin);
  report_ << "plug-in " << pluginPath.filename().u8string() << ": a DLL for "
          << MachineName(plugin_.machine) << "\n";
  ReportExports(pluginPath.stem().u8string());
  report_ << "depends on:\n";
  std::size_t imports = 0;
  std::size_t notExported = 0;
  std::size_t notChecked = 0;
  for (Outcome& outcome : outcomes) {
    const PeDependency& dependency = *outcome.dependency;
    const std::string delay = dependency.delayLoaded ? ", delay-loaded" : "";
    const std::string count = std::to_string(dependency.imports.size()) +
                              (dependency.imports.size() == 1 ? " import" : " imports");
    // The total includes the imports from API sets, though these count as neither missing nor
    // unchecked, so they do not keep the verdict from being Fits.
    imports += dependency.imports.size();
    if (outcome.apiSet) {
      report_ << "  " << dependency.library << delay << ": " << count
              << ", an API set the system resolves: not checked\n";
      continue;
    }
    if (!outcome.provider->found) {
      if (request_.systemFolder.empty()) {
        report_ << "  " << dependency.library << delay << ": " << count
                << ", not in the host's folder; not checked: no system folder to look in "
                   "(--system FOLDER)\n";
        // The whole DLL is undecided here but missing in the other branch, which is what separates
        // NotKnown from DoesNotFit at the end.
        notChecked += dependency.imports.size();
      } else {
        report_ << "  " << dependency.library << delay << ": " << count
                << ", not found in the host's folder or the system folder\n";
        notExported += dependency.imports.size();
      }
      ReportOtherNames(dependency);
      continue;
    }
    const PeFile& provider = outcome.provider->file;
    notExported += outcome.missing.size();
    notChecked += outcome.notChecked;
    report_ << "  " << dependency.library << delay << ", from " << outcome.provider->where << ": "
            << count;
    if (outcome.missing.empty() && outcome.notChecked == 0) {
      report_ << ", all exported";
    }
    if (!outcome.missing.empty()) {
      report_ << ", " << outcome.missing.size() << " not exported";
    }
    if (outcome.notChecked != 0) {
      report_ << ", " << outcome.notChecked << " forwarded where there is no system folder to look";
    }
    if (outcome.forwarded != 0) {
      report_ << " (" << outcome.forwarded << " forwarded to";
      const char* separator = " ";
      for (const std::string& target : outcome.forwardedTo) {
        report_ << separator << target;
        separator = ", ";
      }
      report_ << ")";
    }
    // Reported even when every name matches, since matching names are not enough. One provider
    // adds at most one problem, the machine taking precedence.
    if (provider.machine != plugin_.machine) {
      report_ << "; but it is a DLL for " << MachineName(provider.machine);
      ++problems_;
    } else if (!provider.isDll) {
      report_ << "; but it is a program, not a DLL";
      ++problems_;
    }
    report_ << "\n";
  }
  if (outcomes.empty()) {
    report_ << "  nothing\n";
  }
  // The details come after the complete list of DLLs. An outcome with missing imports has a
  // provider that was found, so the dereference holds.
  for (const Outcome& outcome : outcomes) {
    if (!outcome.missing.empty()) {
      ReportMissing(*outcome.dependency, *outcome.provider, outcome.missing);
    }
  }
  if (problems_ == 0 && notExported == 0 && notChecked == 0) {
    report_ << "\nresult: it fits: every import is exported\n";
    return Fits;
  }
  // Unchecked imports decide the verdict only when nothing is known to be wrong; one certain fault
  // is enough for DoesNotFit.
  if (problems_ == 0 && notExported == 0) {
    report_ << "\nresult: not known whether it fits: " << notChecked << " of " << imports
            << " imports not checked, with no system folder to look in (--system FOLDER)\n";
    return NotKnown;
  }
  report_ << "\nresult: it does not fit: ";
  std::vector<std::string> parts;
  if (notExported != 0) {
    parts.push_back(std::to_string(notExported) + " of " + std::to_string(imports) +
                    " imports not exported");
  }
  if (notChecked != 0) {
    parts.push_back(std::to_string(notChecked) + " not checked");
  }
  if (problems_ != 0) {
    parts.push_back(std::to_string(problems_) + (problems_ == 1 ? " problem" : " problems") +
                    " shown above");
  }
  for (std::size_t index = 0; index < parts.size(); ++index) {
    // Two parts are joined as "a, and b", three as "a, b, and c".
    report_ << (index == 0 ? "" : index + 1 == parts.size() ? ", and " : ", ") << parts[index];
  }
  report_ << "\n";
  return DoesNotFit;
}

}  // namespace

// A new Check for each call means that no folder listing or cached DLL carries over from an
// earlier one.
FitStatus CheckFit(const FitRequest& request, std::ostream& report, std::string& error) {
  Check check(request, report);
  return check.Run(error);
}

}  // namespace fitcheck
