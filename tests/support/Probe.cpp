/*
 * Attaches the framework that belongs to the probe's path, then loads the library and asks its
 * entry point for the QelProbe, which is kept in statics for later calls.
 */
#include "support/Probe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "harness/FrameworkLibrary.h"
#include "loader/PluginLibrary.h"
#include "support/HostWorld.h"

namespace testsupport {

const QelProbe* Probe() {
  static std::unique_ptr<loader::PluginLibrary> library;
  static const QelProbe* probe = nullptr;
  // A failed attempt leaves the pointer null, so the next call tries again and reports its failure
  // in its own test.
  if (probe == nullptr) {
    const std::string path = PluginFolder() + QEL_PROBE_FILE_NAME;
    std::string error;
    if (!harness::AttachFrameworkFor(path, error)) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    library = loader::PluginLibrary::Load(path, error);
    if (!library) {
      ADD_FAILURE() << "cannot load the probe \"" << path << "\": " << error;
      return nullptr;
    }
    auto entry = reinterpret_cast<QelProbeEntry>(library->Symbol(QEL_PROBE_ENTRY_NAME));
    probe = entry == nullptr ? nullptr : entry();
    // The size recorded in the probe must equal this program's own; a different struct layout is
    // refused before its other fields are read.
    if (probe == nullptr || probe->size != sizeof(QelProbe)) {
      ADD_FAILURE() << "\"" << path << "\" is no probe of this build";
      probe = nullptr;
    }
  }
  return probe;
}

}  // namespace testsupport
