// qelfit HOST_FOLDER [PLUGIN] [--system FOLDER]: whether a plug-in DLL fits
// the host installed in HOST_FOLDER. Exit status 0 when every import is
// exported, 1 when not, 2 for bad input, 3 when a DLL could not be looked for,
// 4 when the report cannot be written.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "FitCheck.h"
#include "Platform.h"

namespace {

// Shared by the search, its error message and the help text, so the three cannot disagree.
const char* const DefaultPlugin = "QELPrtTRCrossHighlight.dll";

// Beside qelfit, as installed; else in the package's plugin folder beside
// qelfit's own. Empty, with the places named in `error`, when in neither.
std::string FindDefaultPlugin(std::string& error) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::u8path(fitcheck::ProgramFolder());
  // Normalizing drops the "..", so for a program in "tools/bin" the message names "tools/plugin".
  // This works on the text alone and follows no symbolic links.
  const fs::path places[] = {folder / DefaultPlugin,
                             (folder / ".." / "plugin" / DefaultPlugin).lexically_normal()};
  for (const fs::path& place : places) {
    std::error_code code;
    // A place that cannot be examined counts as absent, and the search goes on to the next.
    if (fs::exists(place, code)) {
      return place.u8string();
    }
  }
  error = std::string("no plug-in given, and no ") + DefaultPlugin + " in " +
          places[0].parent_path().u8string() + " or " + places[1].parent_path().u8string();
  // The empty string is the sign of failure that main tests for.
  return {};
}

void Usage(std::ostream& out) {
  out << "usage: qelfit HOST_FOLDER [PLUGIN] [--system FOLDER]\n"
         "\n"
         "Checks that the plug-in DLL fits the host installed in HOST_FOLDER: that each\n"
         "function and variable it imports is exported, under the same decorated name, by\n"
         "the DLL it names, taken from HOST_FOLDER or else from the system folder.\n"
         "\n"
         "  PLUGIN           the plug-in DLL; by default "
      << DefaultPlugin
      << "\n"
         "                   in qelfit's own folder, else in ../plugin/ beside it\n"
         "  --system FOLDER  where the system's DLLs are; by default the system folder on\n"
         "                   Windows, and none elsewhere\n"
         "  -h, --help       show this and stop\n"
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
         "could not be looked for (no system folder), 4 when the report cannot be written.\n";
}

// Returns the exit status so that callers can report and leave in one statement. Errors go to the
// error stream, which keeps standard output for the report.
int BadArguments(const std::string& message) {
  std::cerr << "qelfit: error: " << message << " (qelfit --help describes the arguments)\n";
  return fitcheck::BadInput;
}

}  // namespace

int main(int argc, char** argv) {
  fitcheck::PlainLineEnds();
  const std::vector<std::string> arguments = fitcheck::Arguments(argc, argv);
  std::vector<std::string> positional;
  // The platform's default, which holds unless --system replaces it; when it is empty, CheckFit
  // has no system folder to search.
  std::string systemFolder = fitcheck::SystemFolder();
  bool systemGiven = false;
  bool optionsEnded = false;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    // An empty argument counts as a path and is refused later by CheckFit. After "--" a folder
    // whose name starts with "-" is accepted; before it, even a lone "-" is an unknown option.
    if (optionsEnded || argument.empty() || argument[0] != '-') {
      positional.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "-h" || argument == "--help") {
      // Help wins as soon as it is met: later arguments are not looked at, but an error in an
      // earlier one has already ended the program.
      Usage(std::cout);
      return std::cout.flush() ? 0 : 4;
    } else if (argument == "--system" || argument.rfind("--system=", 0) == 0) {
      if (systemGiven) {
        return BadArguments("--system is given twice");
      }
      systemGiven = true;
      if (argument == "--system") {
        if (index + 1 == arguments.size()) {
          return BadArguments("--system needs a folder");
        }
        // Takes the next argument whatever it looks like, even one starting with "-", and moves
        // the index on so that it is not read again as a path.
        systemFolder = arguments[++index];
      } else {
        // "--system=" has 9 characters, so "--system=/sys" gives "/sys".
        systemFolder = argument.substr(9);
      }
      // Refused here because CheckFit takes an empty path to mean that there is no system folder,
      // which would silently turn a mistyped option into a weaker check.
      if (systemFolder.empty()) {
        return BadArguments("--system needs a folder");
      }
    } else {
      return BadArguments("unknown option \"" + argument + "\"");
    }
  }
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
  // The default is searched for only when no plug-in was named, so a wrong path given by the user
  // is reported rather than replaced.
  if (positional.size() == 2) {
    request.plugin = positional[1];
  } else if ((request.plugin = FindDefaultPlugin(error)).empty()) {
    std::cerr << "qelfit: error: " << error << "\n";
    return fitcheck::BadInput;
  }
  request.systemFolder = systemFolder;

  const fitcheck::FitStatus status = fitcheck::CheckFit(request, std::cout, error);
  if (status == fitcheck::BadInput) {
    std::cerr << "qelfit: error: " << error << "\n";
  }
  // Buffered output may fail only when it is flushed, for instance on a full disk. This status
  // overrides the verdict, since a caller must not trust a report that was cut short.
  if (!std::cout.flush()) {
    std::cerr << "qelfit: error: the report could not be written\n";
    return 4;
  }
  // The values of FitStatus are the exit statuses themselves, so renumbering them would change
  // what scripts see.
  return status;
}
