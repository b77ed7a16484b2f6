// Crash isolation: qelhost runs the plug-in in a child process, a copy of
// itself with "--in-process" first, and watches it: its channel (the
// transcript, qelhost's messages and the phases), its standard output and
// error (the plug-in's writing), how long each phase takes and how it ends.
// The child never outlives qelhost: on Linux it is in a process group of its
// own and gets SIGKILL when qelhost dies, and what it leaves is found as
// qelhost's children, qelhost being their subreaper; on Windows it is in a
// job that ends with qelhost's handle to it. Each system has its own
// ChildProcess*.cpp; on Linux the launch, the watch and the teardown are
// files of their own (PosixParts.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostprog/child/Monitor.h"

namespace hostprog {

struct ChildRun {
  // qelhost's exit status.
  int status = 0;
  // When a signal stopped qelhost: the one to end by, once the output is out.
  int endBySignal = 0;
};

// Runs this program again with `arguments`, under `monitor`, and stops the
// child once the monitor's time limit is past; its memory is held to
// `memoryLimitMiB` (none when 0). False, with the reason in `error`, when no
// child could be started.
// `coreFiles`: the child may leave a core file, which it otherwise may not;
// `readable`: the files the child reads (the plug-in, the scenario), which
// decide on Linux whether a child of qelhost run as root can run as nobody.
bool RunInChild(const std::vector<std::string>& arguments, std::uint64_t memoryLimitMiB,
                bool coreFiles, const std::vector<std::string>& readable, ChildMonitor& monitor,
                ChildRun& run, std::string& error);

// Ends this process by `signal`, as it would have ended without qelhost's handler.
void EndBySignal(int signal);

// For the progress line.
bool StandardErrorIsTerminal();

}  // namespace hostprog
