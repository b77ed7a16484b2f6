// The plug-in as the host sees it: loaded through the operating system's
// loader, checked for its two exports and for the factory entry its loading
// makes, then the maker of its commands through that entry.
#pragma once

#include <memory>
#include <string>

#include "QELCommand.h"
#include "loader/PluginLibrary.h"
#include "standin/FactoryDictionary.h"

namespace hostprog {

class PluginHost {
 public:
  static constexpr const char* EntryName = "QELPrtTRCrossHighlightCmd";
  static constexpr const char* CreationExport = "fctCreateQELPrtTRCrossHighlightCmd";
  static constexpr const char* MarkerExport = "ORVANE_BRIX2_INTERNAL_QELPrtTRCrossHighlight";

  // Null, with what is wrong in `error`, when the file is not a plug-in
  // that this host can use.
  static std::unique_ptr<PluginHost> Load(const std::string& path, std::string& error);
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;
  // Unloads the plug-in.
  ~PluginHost();

  // Through the factory-dictionary entry, as the host does; null when the
  // creation gives nothing.
  QELBaseUnknown* CreateCommand() const;
  // As the host ends a command: RequestDelayedDestruction, then deletion.
  static void EndCommand(QELCommand* command);

 private:
  PluginHost(std::unique_ptr<loader::PluginLibrary> library, standin::CreationFunction entry)
      : library_(std::move(library)), entry_(entry) {}

  std::unique_ptr<loader::PluginLibrary> library_;
  standin::CreationFunction entry_;
};

}  // namespace hostprog
