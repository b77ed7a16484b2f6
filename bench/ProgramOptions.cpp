#include "ProgramOptions.h"

namespace bench {

bool TakeOption(int& argc, char** argv, const std::string& name, std::string& value,
                std::string& error) {
  int kept = 1;
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    if (argument == name) {
      if (index + 1 == argc) {
        error = name + " wants a value";
        return false;
      }
      value = argv[++index];
    } else if (argument.rfind(name + "=", 0) == 0) {
      value = argument.substr(name.size() + 1);
    } else {
      argv[kept++] = argv[index];
      continue;
    }
    if (value.empty()) {
      error = name + " wants a value";
      return false;
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  return true;
}

}  // namespace bench
