/*
 * Turns a run's result into its closing line: a nonzero signal decides the wording before the
 * status is looked at, yet the status is still printed at the end.
 */
#include "hostprog/Verdict.h"

#include <cstring>

#include "hostprog/Options.h"

namespace hostprog {

std::string VerdictLine(int status, int signal) {
  std::string result;
  if (signal != 0) {
#if defined(_WIN32)
    const char* name = nullptr;
#else
    const char* name = strsignal(signal);
#endif
    // The null test keeps std::string from being built on a null pointer; without a name, as on
    // Windows, signal 15 reads "stopped by signal 15 before the run ended".
    result = "qelhost was stopped by signal " + std::to_string(signal) +
             (name == nullptr ? "" : " (" + std::string(name) + ")") + " before the run ended";
  } else {
    switch (status) {
      case Behaved:
        result = "the plug-in behaved";
        break;
      case Misbehaved:
        result = "the plug-in misbehaved";
        break;
      case BadInput:
        result = "bad input, no run made";
        break;
      case PluginDied:
        result = "the plug-in's process died";
        break;
      case OutputFailed:
        result = "qelhost's output could not be written whole";
        break;
      case PluginHung:
        result = "the plug-in did not return within the time limit";
        break;
      default:
        result = "the run was cut short";
        break;
    }
  }
  return "qelhost: verdict: " + result + " (exit status " + std::to_string(status) + ")\n";
}

}  // namespace hostprog
