// The real thing: the plug-in loaded into the stand-in host, the
// editor world of a run's model, and each event carried out on it by the
// event interpreter with the journal on.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "harness/HostEvent.h"
#include "harness/PluginRun.h"
#include "standin/HostObject.h"

namespace validator {

class LiveWorld {
 public:
  // Empty `error` on success; otherwise the world is unusable.
  LiveWorld(const harness::Model& model, const std::string& pluginPath, std::string& error);
  LiveWorld(const LiveWorld&) = delete;
  LiveWorld& operator=(const LiveWorld&) = delete;

  // The size the plug-in asks for when it makes a command.
  std::size_t InstanceSize() const { return run_ ? run_->InstanceSize() : 0; }
  // Whether the module's meta-class is retrieved before the run begins.
  bool MetaClassRetrieved() const { return run_ && run_->MetaClassRetrieved(); }

  // The journal of the event; identity calls end with a "result:" line.
  std::vector<std::string> Apply(const harness::HostEvent& event);
  std::vector<std::string> EndAll();
  std::vector<std::string> Highlight() const;
  std::vector<std::string> Objects() const;
  // What the stand-in caught the plug-in doing wrong, and what the host found
  // wrong with creating and ending, since the last call.
  std::vector<std::string> Violations();

 private:
  std::unique_ptr<harness::PluginRun> run_;
  std::size_t problemsSeen_ = 0;
  // Objects an earlier run leaked: not this run's to count.
  std::unordered_set<const standin::HostObject*> earlier_;
};

}  // namespace validator
