#include "ProgramOptions.h"

#include <cstdio>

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

std::string LeftOverProblem(const std::string& error, int argc, char** argv) {
  if (!error.empty() || argc < 2) {
    return error;
  }
  return "unexpected argument \"" + std::string(argv[1]) + "\"";
}

int RefuseArguments(const std::string& program, const std::string& problem,
                    const std::string& usage) {
  std::fprintf(stderr, "%s: %s\nusage: %s\n", program.c_str(), problem.c_str(), usage.c_str());
  return 2;
}

}  // namespace bench
