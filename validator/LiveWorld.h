// The real thing: the plug-in freshly loaded into the stand-in host, a world
// built from a plan, and each step carried out on it with the journal on.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "validator/ValidationStep.h"

namespace loader {
class PluginLibrary;
}

namespace validator {

class LiveWorld {
 public:
  // Empty `error` on success; otherwise the world is unusable.
  LiveWorld(const WorldPlan& plan, const std::string& pluginPath, std::string& error);
  LiveWorld(const LiveWorld&) = delete;
  LiveWorld& operator=(const LiveWorld&) = delete;
  ~LiveWorld();

  // The size the plug-in asks for when it makes a command.
  std::size_t InstanceSize() const { return instanceSize_; }

  // The journal of the step; identity steps end with a "result:" line.
  std::vector<std::string> Apply(const Step& step);
  std::vector<std::string> Highlight() const;
  std::vector<std::string> Objects() const;
  // What the stand-in caught the plug-in doing wrong, since the last call.
  std::vector<std::string> Violations() const;
  std::size_t LiveCommands() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::size_t instanceSize_ = 0;
};

}  // namespace validator
