/*
 * Filters the plug-in option out of the argument list in place, so that a later parser sees only
 * the rest; the last path given wins.
 */
#include "ChosenPlugin.h"

namespace bench {

bool TakePluginOption(int& argc, char** argv, std::string& path, std::string& error) {
  int kept = 1;
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    if (argument == "--plugin") {
      if (index + 1 == argc) {
        error = "--plugin wants a path";
        return false;
      }
      path = argv[++index];
    } else if (argument.rfind("--plugin=", 0) == 0) {
      path = argument.substr(9);
      if (path.empty()) {
        error = "--plugin= wants a path";
        return false;
      }
    } else {
      // kept never passes index, so no unread argument is overwritten.
      argv[kept++] = argv[index];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  return true;
}

}  // namespace bench
