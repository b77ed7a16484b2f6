// In qelhost's child: what qelhost itself says goes to the parent on the
// channel, framed, together with the phases of the run, so that the child's
// standard output and error carry nothing but the plug-in's own writing.
// Outside a child every report is a no-op.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace hostprog::child {

// Opens the channel that the parent named in the environment; false when this
// process is no child of qelhost.
bool Start();

// qelhost's standard output and standard error, once started.
std::ostream& Output();
std::ostream& Errors();

void ReportLoading();
void ReportStep(int number);
void ReportTeardown();
void ReportValidation();
// A validation's steps done, after each step: told a few times a second, and
// at once while the run does not move on, so that a hang is told at its step.
void ReportProgress(std::uint64_t done, std::uint64_t total);
void ReportShortening(int runs);
// Just before the child returns `status`.
void ReportFinished(int status);

// Each system's own (InChildPosix.cpp, ChildProcessWindows.cpp): the channel's end, opened, and the
// run's secret, both taken out of the environment; one write of whole frames
// to it, false once it fails; a mark written to both standard streams.
bool OpenChannel(std::string& secret);
bool Write(std::string_view frames);
void MarkStandardStreams(std::string_view mark);
// The processes the plug-in started and left running, ended now: how many
// they were, and why they could not all be found where they could not; at
// once when it left none, which is one system call outside a namespace of
// the run's own.
struct LeftOver {
  std::uint64_t ended = 0;
  std::string unchecked;
};
LeftOver EndLeftRunning();

}  // namespace hostprog::child
