// qelhost's side of a run in a child process: the phases it expects, in
// order, for the run it read itself, and what it makes of the child's channel,
// of the plug-in's writing on the child's standard streams and of how the
// child ended. Only that evidence decides: a report out of order or a
// "finished" before the end is the plug-in's doing, never success.
//
// The child marks each change of phase in its standard streams too, so that
// the plug-in's writing is told with the phase it came in, whenever qelhost
// reads it; a phase's lines are shown once both streams are past it,
// standard output's first. Frames and marks hold the run's secret: what the
// plug-in writes without it is its own writing, shown apart.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "hostprog/ProgressLine.h"
#include "hostprog/child/Channel.h"

namespace hostprog {

// The run the child is to make.
struct ExpectedRun {
  // A scenario's steps, each as the transcript shows it.
  std::vector<std::string> steps;
  // Or a validation of this many steps from this seed.
  bool validation = false;
  std::uint64_t validationSteps = 0;
  std::uint64_t seed = 0;
  // The child's memory limit in MiB, 0 for none.
  std::uint64_t memoryLimitMiB = 0;
};

// How the child's process ended, in the system's terms.
struct ChildEnding {
  // It exited with `exitStatus`; otherwise a signal or an exception ended it.
  bool exited = false;
  int exitStatus = 0;
  // "exit status 0", "signal 11 (Segmentation fault)", "exception 0xc00000fd".
  std::string text;
};

enum class PluginStream { Output, Error };

class ChildMonitor {
 public:
  using Clock = std::chrono::steady_clock;
  using Duration = Clock::duration;

  // `errIsTerminal`: a validation's progress is redrawn on `err`, rather
  // than a line every few seconds; `timeLimit`: how long the child may go
  // without a sign of life, by `clock` (the system's steady clock but in
  // tests); `secret`: the run's, which the child's frames and marks must hold.
  ChildMonitor(ExpectedRun expected, std::ostream& out, std::ostream& err, bool errIsTerminal,
               std::chrono::seconds timeLimit, std::string secret = channel::MakeSecret(),
               std::function<Clock::time_point()> clock = &Clock::now);

  // For the child, and for nobody else.
  const std::string& Secret() const { return secret_; }

  // Bytes from the channel.
  void FromChannel(const char* data, std::size_t size);
  // Bytes the child wrote to its standard output or error: the plug-in's,
  // and the child's marks.
  void FromPlugin(PluginStream stream, const char* data, std::size_t size);
  // The time limit counts by the clock from the last sign of life (a phase
  // entered in order, a validation's steps done going up), whatever else
  // the child sends or writes meanwhile.
  Clock::time_point Deadline() const { return lastSignOfLife_ + timeLimit_; }
  bool PastTimeLimit() const { return clock_() >= Deadline(); }
  std::chrono::seconds TimeLimit() const { return timeLimit_; }

  // The phase the run is in, numbered as JUnitReport does: 0 for loading
  // (and before it, and a validation), each step's number, then the end.
  std::size_t PhaseNumber() const;

  // A signal that the plug-in's process or one it started sent qelhost;
  // misbehaving, said with the phase.
  void SignalFromPlugin(const std::string& signal);
  // Processes of the run still alive once the child ended on its own, which
  // qelhost then ended.
  void LeftRunning(std::size_t processes);
  // What qelhost itself found the phase before the current one left running
  // and ended (`processes`), or why it could not look (`problem`), where the
  // child cannot look itself (Windows).
  void LeftRunningWhenPhaseEnded(std::uint64_t processes, const std::string& problem);
  // The child's process was stopped by `signal`, or went on again (empty).
  void ChildStopped(const std::string& signal) { childStopped_ = signal; }
  // qelhost was continued after a stop, from outside the run.
  void Continued();
  // What qelhost itself could not do with the child's processes.
  void QelhostProblem(const std::string& problem);

  // qelhost's exit status once the child ended on its own, with what
  // happened said on standard error.
  int Ended(const ChildEnding& ending);
  // The same once qelhost stopped the child past the time limit.
  int TimedOut();
  // qelhost was stopped by a signal, and ended its child first.
  void Stopped(const std::string& signal);

 private:
  struct Phase {
    enum class Kind { Starting, Loading, Step, Teardown, Validating };
    Kind kind = Kind::Starting;
    std::size_t step = 0;
    bool operator==(const Phase& other) const { return kind == other.kind && step == other.step; }
  };
  struct Writing {
    PluginStream stream;
    const char* name;
    // What is not yet cut into lines and marks, and the line being written.
    std::string pending;
    std::string partial;
    // The marks passed, and the phase they leave the writing in.
    std::size_t marks = 0;
    std::string phase;
    std::uint64_t lines = 0;
    // Every byte of the plug-in's, and the lines too long to show whole.
    std::uint64_t bytes = 0;
    std::uint64_t cutLines = 0;
    // The rest of a line cut is counted, not kept.
    bool cutting = false;
  };
  struct HeldLine {
    std::size_t mark;
    PluginStream stream;
    std::string phase;
    std::string text;
    bool cut;
  };

  void Take(const channel::Message& message);
  // The phase a report names; nothing when it names none.
  std::optional<Phase> PhaseOf(const std::string& payload) const;
  void EnterPhase(const std::string& payload);
  void TakeFinished(const std::string& payload);
  void TakeProgress(const channel::Message& message);
  void TakeOutOfMemory();
  void TakeLeftRunning(const std::string& payload);
  void TakeUnchecked(const std::string& payload);
  bool FollowsCurrent(const Phase& next) const;
  bool MayFinishWith(int status) const;
  void Forged(const std::string& report, const std::string& why);
  // Says `line` (its end aside) the first time an event `what` comes in the
  // phase, and counts it after that: a plug-in that repeats an event a
  // million times gets one line for it, and one with the count, however the
  // steps done of a validation move on meanwhile.
  void SayOnce(const std::string& what, const std::string& line);
  // The counts of the lines said once, said; at each change of phase and at the end.
  void SayRepeats();
  void NoteStrayBytes();
  // `hung`: for a child stopped past the time limit, which has told its
  // validation's steps while it did not move on.
  std::string PhaseText(bool hung = false) const;
  std::string TextOf(const Phase& phase) const;
  void CutMarks(Writing& writing);
  void AddText(Writing& writing, std::string_view text);
  void Hold(Writing& writing, std::string line, bool cut = false);
  // Shows the held lines of every phase both streams are past, or all.
  void PrintHeldLines(bool all);
  std::ostream& Err();
  // Once the child is gone: what was left on the channel, and how much the
  // plug-in wrote that was not shown.
  void Conclude();
  // What it did besides crashing or hanging; empty when nothing.
  std::string WhatItWrote() const;

  ExpectedRun expected_;
  std::string secret_;
  std::ostream& out_;
  std::ostream& err_;
  ProgressLine progress_;
  channel::Decoder decoder_;
  // Stretches of stray bytes told, and the bytes of those past the ones told.
  std::uint64_t strayStretches_ = 0;
  std::uint64_t strayNotShown_ = 0;
  // Where the child found the channel closed, once it did.
  std::optional<std::string> closedIn_;
  Phase phase_;
  std::optional<int> finished_;
  std::uint64_t stepsDone_ = 0;
  int shorteningRuns_ = 0;
  std::chrono::seconds timeLimit_;
  std::function<Clock::time_point()> clock_;
  Clock::time_point lastSignOfLife_;
  // A phase, step, shortening run or finish came in the read being taken.
  bool signOfLife_ = false;
  bool forged_ = false;
  bool signalled_ = false;
  bool outOfMemory_ = false;
  std::size_t leftRunning_ = 0;
  std::uint64_t leftWhenReturning_ = 0;
  bool unchecked_ = false;
  std::string childStopped_;
  Writing output_{PluginStream::Output, "standard output", {}, {}, 0, "before loading the plug-in"};
  Writing error_{PluginStream::Error, "standard error", {}, {}, 0, "before loading the plug-in"};
  std::vector<HeldLine> held_;
  // How the phase before this one is said.
  std::string previousPhaseText_ = "before loading the plug-in";
  // The lines said once in this phase, in order, with how often each came again.
  struct SaidOnce {
    std::string what;
    std::string line;
    std::uint64_t again;
  };
  std::vector<SaidOnce> saidOnce_;
  // Reports of the plug-in's own told, and those past the ones told.
  std::uint64_t forgedTold_ = 0;
  std::uint64_t forgedNotShown_ = 0;
};

}  // namespace hostprog
