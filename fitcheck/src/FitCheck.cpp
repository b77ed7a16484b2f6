#include "FitCheck.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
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

// Far above any DLL; a larger file is refused rather than read.
const std::uintmax_t MaximumFileSize = 1ULL << 30;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char character) {
    return static_cast<char>(std::tolower(character));
  });
  return text;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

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
  if (code || size > MaximumFileSize) {
    error = shown + ": " + (code ? "cannot tell its size" : "larger than 1 GiB, not a DLL");
    return false;
  }
  std::ifstream stream(path, std::ios::binary);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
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
    if (entry.is_regular_file(ignored)) {
      files.emplace(Lower(entry.path().filename().u8string()), entry.path());
    }
  }
  return true;
}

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

std::string Shown(const ReadName& name) {
  if (name.signature) {
    return Render(*name.signature);
  }
  return name.undecorated ? *name.undecorated : name.decorated;
}

std::string ImportName(const PeImport& import) {
  return import.name.empty() ? "ordinal " + std::to_string(import.ordinal) : import.name;
}

// Where a dependency was found, and what it exports.
struct Provider {
  std::string where;  // "the host's folder", "the system folder"
  PeFile file;
};

class Check {
 public:
  Check(const FitRequest& request, std::ostream& report) : request_(request), report_(report) {}

  FitStatus Run(std::string& error);

 private:
  bool Find(const std::string& library, std::optional<Provider>& provider, std::string& error);
  void ReportExports(const std::string& moduleName);
  void ReportMissing(const PeDependency& dependency, const Provider& provider,
                     const std::vector<PeImport>& missing);

  const FitRequest& request_;
  std::ostream& report_;
  PeFile plugin_;
  std::map<std::string, fs::path> hostFiles_;
  std::map<std::string, fs::path> systemFiles_;
  int problems_ = 0;
};

bool Check::Find(const std::string& library, std::optional<Provider>& provider,
                 std::string& error) {
  const std::string key = Lower(library);
  const std::pair<const std::map<std::string, fs::path>*, const char*> places[] = {
      {&hostFiles_, "the host's folder"}, {&systemFiles_, "the system folder"}};
  for (const auto& [files, where] : places) {
    auto found = files->find(key);
    if (found == files->end()) {
      continue;
    }
    const std::string folder = files == &hostFiles_ ? request_.hostFolder : request_.systemFolder;
    Provider candidate{where, {}};
    // Named as the folder was given, with "/", which both systems read.
    const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
    const std::string shown = folder + (separated ? "" : "/") + found->second.filename().u8string();
    if (!ReadPe(found->second, shown, candidate.file, error)) {
      return false;
    }
    provider = std::move(candidate);
    return true;
  }
  return true;
}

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
  if (std::none_of(names.begin(), names.end(),
                   [](const std::string& name) { return StartsWith(name, "fctCreate"); })) {
    report_ << "  missing: a creation function (fctCreate followed by a class name)\n";
    ++problems_;
  }
}

void Check::ReportMissing(const PeDependency& dependency, const Provider& provider,
                          const std::vector<PeImport>& missing) {
  report_ << "\nnot exported by " << dependency.library << ":\n";
  std::vector<ReadName> exports;
  for (const PeExport& exported : provider.file.exports) {
    if (!exported.name.empty()) {
      exports.push_back(Read(exported.name));
    }
  }
  for (const PeImport& import : missing) {
    if (import.name.empty()) {
      report_ << "  " << ImportName(import) << "\n";
      continue;
    }
    const ReadName wanted = Read(import.name);
    report_ << "  " << Shown(wanted) << "\n";
    report_ << "    imported as  " << wanted.decorated << "\n";
    if (!wanted.signature) {
      report_ << "    closest      none: the name is not one of a C++ function or variable\n";
      continue;
    }
    // The export of the same scope and member that differs the least.
    const ReadName* closest = nullptr;
    std::vector<std::string> differences;
    for (const ReadName& candidate : exports) {
      if (!candidate.signature || candidate.signature->scope != wanted.signature->scope ||
          candidate.signature->member != wanted.signature->member) {
        continue;
      }
      std::vector<std::string> found = Differences(*wanted.signature, *candidate.signature);
      if (closest == nullptr || found.size() < differences.size()) {
        closest = &candidate;
        differences = std::move(found);
      }
    }
    const std::string qualified = wanted.signature->scope.empty()
                                      ? wanted.signature->member
                                      : wanted.signature->scope + "::" + wanted.signature->member;
    if (closest == nullptr) {
      report_ << "    closest      none: " << dependency.library << " exports no " << qualified
              << "\n";
      continue;
    }
    report_ << "    closest      " << Shown(*closest) << "\n";
    report_ << "    exported as  " << closest->decorated << "\n";
    if (differences.empty()) {
      report_ << "    differs in   nothing that the undecorated names show\n";
    }
    for (std::size_t index = 0; index < differences.size(); ++index) {
      report_ << (index == 0 ? "    differs in   " : "                 ") << differences[index]
              << "\n";
    }
  }
}

FitStatus Check::Run(std::string& error) {
  if (!ListFolder(request_.hostFolder, hostFiles_, error)) {
    return BadInput;
  }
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
  // Every file is read before a line is written: bad input never gives half a report.
  struct Outcome {
    const PeDependency* dependency;
    bool apiSet;
    std::optional<Provider> provider;
    std::vector<PeImport> missing;
  };
  std::vector<Outcome> outcomes;
  for (const PeDependency& dependency : plugin_.dependencies) {
    const std::string key = Lower(dependency.library);
    Outcome outcome{
        &dependency, StartsWith(key, "api-ms-") || StartsWith(key, "ext-ms-"), std::nullopt, {}};
    if (!outcome.apiSet && !Find(dependency.library, outcome.provider, error)) {
      return BadInput;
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
  for (Outcome& outcome : outcomes) {
    const PeDependency& dependency = *outcome.dependency;
    const std::string delay = dependency.delayLoaded ? ", delay-loaded" : "";
    const std::string count = std::to_string(dependency.imports.size()) +
                              (dependency.imports.size() == 1 ? " import" : " imports");
    imports += dependency.imports.size();
    if (outcome.apiSet) {
      report_ << "  " << dependency.library << delay << ": " << count
              << ", an API set the system resolves: not checked\n";
      continue;
    }
    if (!outcome.provider) {
      report_ << "  " << dependency.library << delay << ": " << count << ", not found in "
              << (request_.systemFolder.empty() ? "the host's folder"
                                                : "the host's folder or the system folder")
              << "\n";
      notExported += dependency.imports.size();
      continue;
    }
    const PeFile& provider = outcome.provider->file;
    std::set<std::string> names;
    std::set<std::uint32_t> ordinals;
    for (const PeExport& exported : provider.exports) {
      names.insert(exported.name);
      ordinals.insert(exported.ordinal);
    }
    for (const PeImport& import : dependency.imports) {
      const bool found =
          import.name.empty() ? ordinals.count(import.ordinal) != 0 : names.count(import.name) != 0;
      if (!found) {
        outcome.missing.push_back(import);
      }
    }
    notExported += outcome.missing.size();
    report_ << "  " << dependency.library << delay << ", from " << outcome.provider->where << ": "
            << count
            << (outcome.missing.empty()
                    ? ", all exported"
                    : ", " + std::to_string(outcome.missing.size()) + " not exported");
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
  for (const Outcome& outcome : outcomes) {
    if (!outcome.missing.empty()) {
      ReportMissing(*outcome.dependency, *outcome.provider, outcome.missing);
    }
  }
  if (problems_ == 0 && notExported == 0) {
    report_ << "\nresult: it fits: every import is exported\n";
    return Fits;
  }
  report_ << "\nresult: it does not fit: ";
  if (notExported != 0) {
    report_ << notExported << " of " << imports << " imports not exported"
            << (problems_ != 0 ? ", and " : "");
  }
  if (problems_ != 0) {
    report_ << problems_ << (problems_ == 1 ? " problem" : " problems") << " shown above";
  }
  report_ << "\n";
  return DoesNotFit;
}

}  // namespace

FitStatus CheckFit(const FitRequest& request, std::ostream& report, std::string& error) {
  Check check(request, report);
  return check.Run(error);
}

}  // namespace fitcheck
