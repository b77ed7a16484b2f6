// qelfit HOST_FOLDER [PLUGIN] [--system FOLDER] [--json FILE]: whether a
// plug-in DLL fits the host installed in HOST_FOLDER. Exit status 0 when
// every import is exported and every DLL of the load loads, 1 when not, 2
// for bad input, 3 when a DLL or an API set could not be looked for, 4 when
// a report cannot be written.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "FitCheck.h"
#include "Platform.h"
#include "QELVersion.h"

namespace {

// Both the search in FindDefaultPlugin and the help text take the name from here, so they stay in
// step when it changes.
const char* const DefaultPlugin = "QELPrtTRCrossHighlight.dll";
// Windows programs answer "/?" with their help.
#ifdef _WIN32
const bool WindowsHelp = true;
#else
// A constant rather than an #ifdef in main, so the "/?" branch is compiled on every platform.
// Elsewhere "/?" is an ordinary path.
const bool WindowsHelp = false;
#endif

// Beside qelfit, as installed; else in the package's plugin folder beside
// qelfit's own. Empty, with the places named in `error`, when in neither.
std::string FindDefaultPlugin(std::string& error) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::u8path(fitcheck::ProgramFolder());
  // lexically_normal works on the text alone, so the error message can show a plain folder: from
  // /opt/q/bin the second place reads /opt/q/plugin, not /opt/q/bin/../plugin.
  const fs::path places[] = {folder / DefaultPlugin,
                             (folder / ".." / "plugin" / DefaultPlugin).lexically_normal()};
  for (const fs::path& place : places) {
    std::error_code code;
    // With an error_code the test does not throw: a place that cannot be examined counts as
    // absent, and the search goes on to the next one.
    if (fs::exists(fitcheck::NativePath(place.u8string()), code)) {
      return place.u8string();
    }
  }
  error = std::string("no plug-in given, and no ") + DefaultPlugin + " in " +
          places[0].parent_path().u8string() + " or " + places[1].parent_path().u8string();
  return {};
}

void Usage(std::ostream& out) {
  // The exit statuses and options listed here are written by hand, so a change to the returns or
  // the argument loop in main needs one here too.
  out << "usage: qelfit HOST_FOLDER [PLUGIN] [--system FOLDER] [--json FILE]\n"
         "\n"
         "Checks that the plug-in DLL fits the host installed in HOST_FOLDER: that each\n"
         "function and variable it imports is exported, under the same decorated name, by\n"
         "the DLL it names, taken from HOST_FOLDER or else from the system folder, and\n"
         "that every DLL its load brings in loads in turn, as the system's loader decides.\n"
         "\n"
         "  PLUGIN           the plug-in DLL; by default "
      << DefaultPlugin
      << "\n"
         "                   in qelfit's own folder, else in ../plugin/ beside it\n"
         "  --system FOLDER  where the system's DLLs are; by default the system folder on\n"
         "                   Windows, and none elsewhere\n"
         "  --json FILE      also write the result to FILE in JSON, last: each DLL and\n"
         "                   each import, where it was found, exported or not, the\n"
         "                   closest exports and what differs\n"
         "  -h, --help       show this and stop (on Windows, /? too)\n"
         "  --version        show qelfit's version and stop\n"
         "  --               end of the options\n"
         "\n"
         "It prints the plug-in's machine, its exports and every DLL it depends on. For\n"
         "each import that is not exported, or forwarded to what does not export it, it\n"
         "prints the name undecorated and decorated, the exports of that member name that\n"
         "differ the least, and what differs: class, name, access, virtual or static,\n"
         "return type, calling convention, parameters, const, class or struct, C name.\n"
         "\n"
         "Exit status: 0 when it fits, 1 when it does not, 2 for bad input (a missing\n"
         "folder, a file that is not a PE DLL or is damaged), 3 when a DLL it depends on\n"
         "could not be looked for (no system folder) or an API set not resolved (no API\n"
         "set schema), 4 when a report cannot be written.\n";
}

// Written whole to a file beside it, then put in its place: a report there
// is one of a run that ended.
bool WriteJson(const fitcheck::FitResult& result, const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path target = fitcheck::NativePath(path);
  fs::path partial = target;
  // += extends the file name itself, where / would add a folder level: out.json becomes
  // out.json.partial. Both names are in one folder, so the rename below does not cross volumes.
  partial += ".partial";
  {
    // The stream lives in its own block so that it is closed before the rename, which Windows can
    // refuse for an open file.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    fitcheck::WriteJsonReport(result, qel::Version, out);
    out.flush();
    // A stream keeps its failed state, so this one test after the flush covers a file that could
    // not be opened as well as any write that failed.
    if (!out) {
      std::error_code ignored;
      fs::remove(partial, ignored);
      return false;
    }
  }
  std::error_code code;
  fs::rename(partial, target, code);
  return !code;
}

int BadArguments(const std::string& message) {
  std::cerr << "qelfit: error: " << message << " (qelfit --help describes the arguments)\n";
  return fitcheck::BadInput;
}

}  // namespace

int main(int argc, char** argv) {
  fitcheck::PlainLineEnds();
  const std::vector<std::string> arguments = fitcheck::Arguments(argc, argv);
  std::vector<std::string> positional;
  std::string systemFolder = fitcheck::SystemFolder();
  // Needed because systemFolder may already hold the default, so its content cannot tell whether
  // the option was given. For jsonFile, being non-empty is enough, since an empty value is
  // refused.
  bool systemGiven = false;
  std::string jsonFile;
  bool optionsEnded = false;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    // Tested before the positional branch, which would otherwise take "/?" for the host folder
    // because it does not begin with a dash.
    if (!optionsEnded && WindowsHelp && argument == "/?") {
      Usage(std::cout);
      // The flush forces the text out, so a full disk or a closed pipe gives 4 rather than a false
      // success.
      return std::cout.flush() ? 0 : 4;
    }
    // The empty test must come before argument[0] is looked at. An empty argument counts as
    // positional.
    if (optionsEnded || argument.empty() || argument[0] != '-') {
      positional.push_back(argument);
    } else if (argument == "--") {
      // Everything after this is positional, so a folder named -host can be given as "-- -host". A
      // second "--" is positional too.
      optionsEnded = true;
    } else if (argument == "-h" || argument == "--help") {
      Usage(std::cout);
      return std::cout.flush() ? 0 : 4;
    } else if (argument == "--version") {
      std::cout << "qelfit " << qel::Version << "\n";
      return std::cout.flush() ? 0 : 4;
    } else if (argument == "--json" || argument.rfind("--json=", 0) == 0) {
      // rfind with position 0 is a prefix test: "--json=a.json" comes here and substr(7) leaves
      // "a.json", while "--jsonx" falls through to the unknown options.
      if (!jsonFile.empty()) {
        return BadArguments("--json is given twice");
      }
      if (argument == "--json") {
        if (index + 1 == arguments.size()) {
          return BadArguments("--json needs a file");
        }
        // Advancing the index consumes the value whatever it looks like: "--json --version" names
        // a file called --version.
        jsonFile = arguments[++index];
      } else {
        jsonFile = argument.substr(7);
      }
      // Catches both "--json=" and an empty argument after "--json".
      if (jsonFile.empty()) {
        return BadArguments("--json needs a file");
      }
    } else if (argument == "--system" || argument.rfind("--system=", 0) == 0) {
      if (systemGiven) {
        return BadArguments("--system is given twice");
      }
      systemGiven = true;
      if (argument == "--system") {
        if (index + 1 == arguments.size()) {
          return BadArguments("--system needs a folder");
        }
        systemFolder = arguments[++index];
      } else {
        systemFolder = argument.substr(9);
      }
      if (systemFolder.empty()) {
        return BadArguments("--system needs a folder");
      }
    } else {
      return BadArguments("unknown option \"" + argument + "\"");
    }
  }
  // Counted only after the loop, so help and version work without a host folder.
  if (positional.empty()) {
    return BadArguments("no host folder");
  }
  if (positional.size() > 2) {
    return BadArguments("one host folder and one plug-in at most; \"" + positional[2] +
                        "\" is one too many");
  }
  fitcheck::FitRequest request;
  request.hostFolder = positional[0];
  std::string error;
  if (positional.size() == 2) {
    request.plugin = positional[1];
  } else if ((request.plugin = FindDefaultPlugin(error)).empty()) {
    std::cerr << "qelfit: error: " << error << "\n";
    return fitcheck::BadInput;
  }
  request.systemFolder = systemFolder;

  // Bad input has no text report, only its message, but a JSON report that was asked for is still
  // written below.
  const fitcheck::FitResult result = fitcheck::ResolveFit(request);
  if (result.status == fitcheck::BadInput) {
    std::cerr << "qelfit: error: " << result.error << "\n";
  } else {
    fitcheck::WriteTextReport(result, std::cout);
  }
  // Comes before the JSON is written: when standard output fails, the run ends with 4 and an
  // earlier JSON report stays as it was.
  if (!std::cout.flush()) {
    std::cerr << "qelfit: error: the report could not be written\n";
    return 4;
  }
  if (!jsonFile.empty() && !WriteJson(result, jsonFile)) {
    std::cerr << "qelfit: error: " << jsonFile << ": the JSON report could not be written\n";
    return 4;
  }
  return result.status;
}
