#include "ChosenPlugin.h"

#include "EditorWorld.h"
#include "standin/FactoryDictionary.h"

namespace bench {

std::unique_ptr<loader::PluginLibrary> LoadChosenPlugin(const std::string& path,
                                                        std::string& error) {
  if (path.empty()) {
    return LoadPlugin(error);
  }
  std::string reason;
  auto plugin = loader::PluginLibrary::Load(path, reason);
  if (!plugin) {
    error = path + ": " + reason;
    return nullptr;
  }
  if (standin::FactoryDictionary::Find("QELPrtTRCrossHighlightCmd") == nullptr) {
    error = path + ": loading made no factory entry \"QELPrtTRCrossHighlightCmd\"";
    return nullptr;
  }
  return plugin;
}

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
      argv[kept++] = argv[index];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  return true;
}

}  // namespace bench
