// qelfit HOST_FOLDER [PLUGIN] [--system FOLDER]: whether a plug-in DLL fits
// the host installed in HOST_FOLDER. Exit status 0 when every import is
// exported, 1 when not, 2 for bad input, 4 when the report cannot be written.
#include <iostream>
#include <string>
#include <vector>

#include "FitCheck.h"
#include "Platform.h"

namespace {

const char* const DefaultPlugin = "QELPrtTRCrossHighlight.dll";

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
         "                   in qelfit's own folder\n"
         "  --system FOLDER  where the system's DLLs are; by default the system folder on\n"
         "                   Windows, and none elsewhere\n"
         "  -h, --help       show this and stop\n"
         "  --               end of the options\n"
         "\n"
         "It prints the plug-in's machine, its exports and every DLL it depends on. For\n"
         "each import that is not exported, it prints the name undecorated and decorated,\n"
         "the closest export of the same class and member, and what differs: access,\n"
         "virtual or static, return type, parameters, const, class or struct.\n"
         "\n"
         "Exit status: 0 when it fits, 1 when it does not, 2 for bad input (a missing\n"
         "folder, a file that is not a PE DLL), 4 when the report cannot be written.\n";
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
  bool systemGiven = false;
  bool optionsEnded = false;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    if (optionsEnded || argument.empty() || argument[0] != '-') {
      positional.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "-h" || argument == "--help") {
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
  if (positional.empty()) {
    return BadArguments("no host folder");
  }
  if (positional.size() > 2) {
    return BadArguments("one host folder and one plug-in at most; \"" + positional[2] +
                        "\" is one too many");
  }
  fitcheck::FitRequest request;
  request.hostFolder = positional[0];
  request.plugin =
      positional.size() == 2 ? positional[1] : fitcheck::ProgramFolder() + "/" + DefaultPlugin;
  request.systemFolder = systemFolder;

  std::string error;
  const fitcheck::FitStatus status = fitcheck::CheckFit(request, std::cout, error);
  if (status == fitcheck::BadInput) {
    std::cerr << "qelfit: error: " << error << "\n";
  }
  if (!std::cout.flush()) {
    std::cerr << "qelfit: error: the report could not be written\n";
    return 4;
  }
  return status;
}
