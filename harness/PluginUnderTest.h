// The plug-in as the host sees it: loaded through the operating system's
// loader onto the framework beside it, checked for its two exports, for its
// marker's answer and for the factory entry its loading makes, then the
// maker of its commands through that entry; and the host's way of ending a
// command. Every call into the plug-in's code goes through the framework's
// calls of its ABI.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "loader/PluginLibrary.h"
#include "standin/HostObject.h"

namespace harness {

class PluginUnderTest {
 public:
  static constexpr const char* EntryName = "QELPrtTRCrossHighlightCmd";
  static constexpr const char* CreationExport = "fctCreateQELPrtTRCrossHighlightCmd";
  static constexpr const char* MarkerExport = "ORVANE_BRIX2_INTERNAL_QELPrtTRCrossHighlight";

  // The plug-in's file name on this system.
  static const char* FileName();
  // The plug-in file in `folder`, with or without its separator at the end.
  static std::string PathIn(const std::string& folder);
  // Where a driver finds it unless told otherwise: beside the running program.
  static std::string DefaultPath();

  // Null, with what is wrong in `error`, when the file is not a plug-in that
  // this host can use. A bare file name means the file in the current folder.
  // A first load empties the factory dictionary before the file is loaded.
  static std::unique_ptr<PluginUnderTest> Load(const std::string& path, std::string& error);
  // Whether the file at `path`, read as Load reads it, is loaded now: once
  // loaded, a plug-in stays so, with the factory entry it made then.
  static bool IsLoaded(const std::string& path);

  // Through the factory-dictionary entry, as the host does; null when the
  // creation gives nothing.
  standin::HostObject* Create() const { return CreateThroughEntry(); }
  // The same for a plug-in loaded otherwise; null also when there is no entry.
  static standin::HostObject* CreateThroughEntry();
  // What a creation asks the allocator for, learnt from one command made
  // through the entry and deleted; 0 when the creation gives nothing.
  std::size_t MeasureInstanceSize() const;
  // Whether the file was still loaded from an earlier load, module-wide
  // state and all: a plug-in stays loaded once its entry stands.
  bool WasResident() const { return resident_; }

  // As the host ends a command: RequestDelayedDestruction, then deletion.
  static void End(standin::HostObject* command);
  static void RequestDelayedDestruction(standin::HostObject* command);
  static void Delete(standin::HostObject* command);

 private:
  PluginUnderTest(std::unique_ptr<loader::PluginLibrary> library, bool resident)
      : library_(std::move(library)), resident_(resident) {}

  std::unique_ptr<loader::PluginLibrary> library_;
  bool resident_;
};

}  // namespace harness
