/*
 * Turns what the plug-in's process sends into qelhost's transcript, its error messages and its
 * exit status. Bytes of the channel go through the decoder to Take, which checks each report
 * against the course of the run and moves the shared state on: the phase, the step counts and the
 * finishing status. Bytes of the plug-in's two streams go another way: the child's marks are cut
 * out of them, and the lines between are held until both streams have passed the same mark, then
 * printed with their phase. Reports that do not fit the run go to Forged, and what it notes counts
 * against the plug-in in the verdict. A run is closed by Ended, TimedOut or Stopped, each of which
 * calls Conclude before its own message.
 */
#include "hostprog/child/Monitor.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "harness/TextEscape.h"
#include "hostprog/Options.h"

namespace hostprog {
namespace {

// Lines of each of the plug-in's streams shown; the rest are counted.
const std::uint64_t ShownLines = 100;
// A line longer than this is shown in pieces.
const std::size_t LongestLine = 4096;
// A mark's payload is a phase or an exit status.
const std::size_t MostMark = 64;
// Stretches of stray bytes on the channel told; the rest are counted.
const std::uint64_t ShownStretches = 100;
// Reports of the plug-in's own on the channel told; the rest are counted.
const std::uint64_t ShownForgeries = 100;
// Different lines said once in a phase; past them, each is said as it comes.
const std::size_t MostSaidOnce = 64;

std::string Lines(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " line" : " lines");
}

std::string Processes(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " process" : " processes");
}

// Escaped because the text can hold whatever bytes the plug-in wrote.
std::string Quoted(const std::string& text) { return "\"" + text::EscapedForMessage(text) + "\""; }

std::string Bytes(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

}  // namespace

// Some initializers read other members: decoder_ takes secret_, lastSignOfLife_ calls clock_, and
// progress_ is given clock before it is moved from. Members are initialized in the order of their
// declaration, so reordering them in the class can break this.
ChildMonitor::ChildMonitor(ExpectedRun expected, std::ostream& out, std::ostream& err,
                           bool errIsTerminal, std::chrono::seconds timeLimit, std::string secret,
                           std::function<Clock::time_point()> clock)
    : expected_(std::move(expected)),
      secret_(std::move(secret)),
      out_(out),
      err_(err),
      progress_(err,
                !expected_.validation ? ProgressLine::Shown::Not
                : errIsTerminal       ? ProgressLine::Shown::Redrawn
                                      : ProgressLine::Shown::EveryFewSeconds,
                expected_.validationSteps, expected_.seed, clock),
      decoder_(secret_),
      timeLimit_(timeLimit),
      clock_(std::move(clock)),
      lastSignOfLife_(clock_()) {}

// A read may bring part of a message, or several: the decoder keeps the bytes, and the loop takes
// each message that is whole. The handlers only raise signOfLife_, and the clock is read once
// after the loop, however many of them raised it.
void ChildMonitor::FromChannel(const char* data, std::size_t size) {
  decoder_.Add(data, size);
  while (std::optional<channel::Message> message = decoder_.Next()) {
    // Stray bytes are said once they end, however many reads brought them.
    NoteStrayBytes();
    // Taken after the stray bytes are told, since the message may change the phase that their
    // error names.
    Take(*message);
  }
  // The limit counts again from the read that brought the sign of life.
  if (signOfLife_) {
    signOfLife_ = false;
    lastSignOfLife_ = clock_();
  }
  // The transcript as it comes: a run that hangs shows where.
  out_.flush();
  err_.flush();
}

// Hands each kind of report to its handler. Output and error text is passed on unchecked in any
// phase, while the handlers that move the run on test the order first. Closed belongs among the
// marks in the plug-in's streams, so on the channel it counts as forged.
void ChildMonitor::Take(const channel::Message& message) {
  switch (message.kind) {
    case channel::Kind::Output:
      progress_.Clear();
      out_ << message.payload;
      return;
    case channel::Kind::Error:
      Err() << message.payload;
      return;
    case channel::Kind::Phase:
      EnterPhase(message.payload);
      return;
    case channel::Kind::Finished:
      TakeFinished(message.payload);
      return;
    case channel::Kind::Progress:
    case channel::Kind::Shortening:
      TakeProgress(message);
      return;
    case channel::Kind::Closed:
      Forged("a closed channel, " + Quoted(message.payload), "which is a mark and no report");
      return;
    case channel::Kind::OutOfMemory:
      TakeOutOfMemory();
      return;
    case channel::Kind::LeftRunning:
      TakeLeftRunning(message.payload);
      return;
    case channel::Kind::Unchecked:
      TakeUnchecked(message.payload);
      return;
  }
}

// The phase a payload names, or nothing for any other text. Steps count from 1: "step 3" gives
// step 3, while "step 0" gives nothing. Whether the run has such a step is not tested here:
// EnterPhase does that through FollowsCurrent, and CutMarks does not.
std::optional<ChildMonitor::Phase> ChildMonitor::PhaseOf(const std::string& payload) const {
  Phase phase;
  std::uint64_t step = 0;
  if (payload == "load") {
    phase.kind = Phase::Kind::Loading;
  } else if (payload == "teardown") {
    phase.kind = Phase::Kind::Teardown;
  } else if (payload == "validate") {
    phase.kind = Phase::Kind::Validating;
  } else if (payload.rfind("step ", 0) == 0 && ParseWhole(payload.substr(5), step) && step > 0) {
    phase.kind = Phase::Kind::Step;
    phase.step = static_cast<std::size_t>(step);
  } else {
    return std::nullopt;
  }
  return phase;
}

// A repeat of the current phase changes nothing: it is no error, but no sign of life either, so
// saying the same phase again does not put off the time limit.
void ChildMonitor::EnterPhase(const std::string& payload) {
  const std::optional<Phase> next = PhaseOf(payload);
  if (!next) {
    Forged("a phase " + Quoted(payload), "which qelhost does not have");
    return;
  }
  const std::string report = next->kind == Phase::Kind::Loading      ? "loading the plug-in"
                             : next->kind == Phase::Kind::Validating ? "the validation run"
                                                                     : payload;
  if (finished_) {
    Forged(report, "after the run finished");
  } else if (!(*next == phase_)) {
    if (!FollowsCurrent(*next)) {
      Forged(report, "out of the run's order");
      return;
    }
    // Before the phase changes: the repeats counted so far belong to the phase that ends, and so
    // does the text kept next, which LeftRunningWhenPhaseEnded needs once phase_ has moved on.
    SayRepeats();
    previousPhaseText_ = PhaseText();
    phase_ = *next;
    signOfLife_ = true;
  }
}

// The one order a run may take. With 2 steps it is loading, step 1, step 2, teardown; with none,
// loading is followed by teardown at once. A validation has a single phase after the start, and
// nothing follows it or a teardown.
bool ChildMonitor::FollowsCurrent(const Phase& next) const {
  using Kind = Phase::Kind;
  const std::size_t steps = expected_.steps.size();
  switch (phase_.kind) {
    case Kind::Starting:
      return next.kind == (expected_.validation ? Kind::Validating : Kind::Loading);
    case Kind::Loading:
      return steps == 0 ? next.kind == Kind::Teardown : next == Phase{Kind::Step, 1};
    case Kind::Step:
      return phase_.step == steps ? next.kind == Kind::Teardown
                                  : next == Phase{Kind::Step, phase_.step + 1};
    case Kind::Teardown:
    case Kind::Validating:
      return false;
  }
  return false;
}

// Accepts the first finish that fits the run; a second one is forged, even with the same status.
// The status kept here is compared in Ended with the one the process really ended with.
void ChildMonitor::TakeFinished(const std::string& payload) {
  std::uint64_t status = 0;
  if (!ParseWhole(payload, status) || status > 255) {
    Forged("finished with " + Quoted(payload), "which is no exit status");
    return;
  }
  const std::string report = "finished with exit status " + payload;
  if (finished_) {
    Forged(report, "after the run finished");
  } else if (!MayFinishWith(static_cast<int>(status))) {
    Forged(report, "before the end of the run");
  } else {
    finished_ = static_cast<int>(status);
    signOfLife_ = true;
  }
}

// Which statuses the current phase allows, so that a plug-in cannot end the run early with a good
// one. In a validation of 1000 steps, Behaved is refused while 999 are told and accepted at 1000,
// whereas Misbehaved may come at any count. Outside a validation both have to wait for teardown.
bool ChildMonitor::MayFinishWith(int status) const {
  using Kind = Phase::Kind;
  if (status == BadInput) {
    // The plug-in file refused, or the scenario gone before the child read it.
    return phase_.kind == Kind::Starting || phase_.kind == Kind::Loading ||
           (phase_.kind == Kind::Validating && stepsDone_ == 0);
  }
  if (expected_.validation) {
    return phase_.kind == Kind::Validating &&
           (status == Misbehaved || (status == Behaved && stepsDone_ == expected_.validationSteps));
  }
  return (status == Behaved || status == Misbehaved) && phase_.kind == Kind::Teardown;
}

// Counts may stay equal or grow. After 40 steps, 39 is forged, 40 again is ignored, and 41 is
// taken and counts as a sign of life; a count above the expected steps is forged too.
void ChildMonitor::TakeProgress(const channel::Message& message) {
  const bool steps = message.kind == channel::Kind::Progress;
  std::uint64_t count = 0;
  const bool counted = ParseWhole(message.payload, count);
  const std::string report =
      (steps ? "validation steps done: " : "runs tried while shortening: ") + message.payload;
  if (finished_ || phase_.kind != Phase::Kind::Validating) {
    Forged(report, finished_ ? "after the run finished" : "outside a validation");
  } else if (steps) {
    if (!counted || count < stepsDone_ || count > expected_.validationSteps) {
      Forged(report, "out of the run's order");
    } else if (count > stepsDone_) {
      stepsDone_ = count;
      signOfLife_ = true;
      progress_.Steps(stepsDone_);
    }
  } else if (!counted || count < static_cast<std::uint64_t>(shorteningRuns_) || count > 1000000) {
    Forged(report, "out of the run's order");
  } else if (count > static_cast<std::uint64_t>(shorteningRuns_)) {
    shorteningRuns_ = static_cast<int>(count);
    signOfLife_ = true;
    progress_.Shortening(shorteningRuns_);
  }
}

// Said once for the whole run, however many allocations fail. The limit is named only where one
// was set, 0 meaning none.
void ChildMonitor::TakeOutOfMemory() {
  if (outOfMemory_) {
    return;
  }
  outOfMemory_ = true;
  Err() << "qelhost: error: an allocation failed in the plug-in's process " << PhaseText();
  if (expected_.memoryLimitMiB > 0) {
    Err() << ": it reached its memory limit of " << expected_.memoryLimitMiB << " MiB";
  }
  Err() << "\n";
}

void ChildMonitor::TakeLeftRunning(const std::string& payload) {
  std::uint64_t count = 0;
  if (!ParseWhole(payload, count) || count == 0) {
    Forged("processes left running: " + Quoted(payload), "which is no count");
    return;
  }
  // Added up over the phases, apart from leftRunning_, which holds what outlived the process;
  // WhatItWrote sums the two.
  leftWhenReturning_ += count;
  Err() << "qelhost: error: the plug-in left " << Processes(count) << " running " << PhaseText()
        << ", after it returned: qelhost ended " << (count == 1 ? "it" : "them") << "\n";
}

void ChildMonitor::TakeUnchecked(const std::string& payload) {
  // Once: the run cannot be called clean after it, and a plug-in that does
  // it at every step says nothing new.
  if (unchecked_) {
    return;
  }
  unchecked_ = true;
  Err() << "qelhost: error: what the plug-in left running could not be checked " << PhaseText()
        << ": " << text::EscapedForMessage(payload) << "\n";
}

// Prints a line the first time its key comes in a phase, and later only counts it. The key is
// apart from the line because the line holds the phase text, which can change as steps are done.
// Three equal signals give one line now and "2 times more after that" from SayRepeats. When the
// list is full, a new key is printed each time it comes.
void ChildMonitor::SayOnce(const std::string& what, const std::string& line) {
  for (SaidOnce& said : saidOnce_) {
    if (said.what == what) {
      ++said.again;
      return;
    }
  }
  if (saidOnce_.size() < MostSaidOnce) {
    saidOnce_.push_back({what, line, 0});
  }
  Err() << line << "\n";
}

void ChildMonitor::SayRepeats() {
  for (const SaidOnce& said : saidOnce_) {
    if (said.again > 0) {
      Err() << said.line << ", and " << said.again << (said.again == 1 ? " time" : " times")
            << " more after that\n";
    }
  }
  // Emptied so that the next phase says its first occurrence in full again.
  saidOnce_.clear();
}

// For a look made once the next phase has been entered: it names previousPhaseText_, since
// PhaseText would already blame the phase that follows. The problem is told once in a run, under
// the same flag as TakeUnchecked, but the processes are told and added each time.
void ChildMonitor::LeftRunningWhenPhaseEnded(std::uint64_t processes, const std::string& problem) {
  if (!problem.empty() && !unchecked_) {
    unchecked_ = true;
    Err() << "qelhost: error: what the plug-in left running could not be checked "
          << previousPhaseText_ << ": " << problem << "\n";
  }
  if (processes > 0) {
    leftWhenReturning_ += processes;
    Err() << "qelhost: error: the plug-in left " << Processes(processes) << " running "
          << previousPhaseText_ << ", after it returned: qelhost ended "
          << (processes == 1 ? "it" : "them") << "\n";
  }
}

void ChildMonitor::Forged(const std::string& report, const std::string& why) {
  // Set before the limit is tested, so that a report that is not shown still counts in the
  // verdict.
  forged_ = true;
  if (++forgedTold_ > ShownForgeries) {
    ++forgedNotShown_;
    return;
  }
  Err() << "qelhost: error: the plug-in wrote a report of its own on qelhost's channel "
        << PhaseText() << ": " << report << ", " << why << "\n";
}

// Tells the stretch of stray bytes that the decoder has ended, if there is one. A count of 0 means
// nothing to tell and leaves forged_ alone. The count may be larger than the bytes kept in start,
// and the message then says how many of the first ones it shows.
void ChildMonitor::NoteStrayBytes() {
  const channel::StrayStretch stray = decoder_.TakeStray();
  if (stray.count == 0) {
    return;
  }
  forged_ = true;
  if (++strayStretches_ > ShownStretches) {
    strayNotShown_ += stray.count;
    return;
  }
  Err() << "qelhost: error: the plug-in wrote " << Bytes(stray.count) << " on qelhost's channel "
        << PhaseText() << ", its own writing and no report of qelhost's"
        << (stray.count > stray.start.size() ? ", the first " + Bytes(stray.start.size()) : "")
        << ": " << Quoted(stray.start) << "\n";
}

// Where the run stands, for use within a message. The finish comes before any phase, and
// shortening before the step count. With 40 of 100 steps told, it gives "40 of 100 steps done at
// least", or "in step 41 of 100" when hung is set.
std::string ChildMonitor::PhaseText(bool hung) const {
  if (finished_) {
    return "after the run finished";
  }
  if (phase_.kind == Phase::Kind::Validating && shorteningRuns_ > 0) {
    return TextOf(phase_) + ", while shortening a divergence, " + std::to_string(shorteningRuns_) +
           (shorteningRuns_ == 1 ? " run" : " runs") + " tried";
  }
  if (phase_.kind == Phase::Kind::Validating && stepsDone_ > 0) {
    const std::string total = std::to_string(expected_.validationSteps);
    if (hung) {
      // Its steps done are told within a moment of its last one.
      return TextOf(phase_) + (stepsDone_ < expected_.validationSteps
                                   ? ", in step " + std::to_string(stepsDone_ + 1) + " of " + total
                                   : ", after its " + total + " steps");
    }
    // The child tells its steps a few times a second: the count is a lower bound.
    return TextOf(phase_) + ", " + std::to_string(stepsDone_) + " of " + total +
           " steps done at least";
  }
  return TextOf(phase_);
}

std::string ChildMonitor::TextOf(const Phase& phase) const {
  switch (phase.kind) {
    case Phase::Kind::Starting:
      return "before loading the plug-in";
    case Phase::Kind::Loading:
      return "while loading the plug-in";
    case Phase::Kind::Step:
      // The name is looked up only within the expected steps: a phase read from a mark in the
      // plug-in's streams comes here without the test of the run's order.
      return "in step " + std::to_string(phase.step) +
             (phase.step <= expected_.steps.size() ? " (" + expected_.steps[phase.step - 1] + ")"
                                                   : std::string());
    case Phase::Kind::Teardown:
      return "in teardown, after the last step";
    case Phase::Kind::Validating:
      break;
  }
  return "during the validation run";
}

// The bytes are added to what an earlier read left, because a mark can be split between two reads;
// CutMarks leaves such a part in pending.
void ChildMonitor::FromPlugin(PluginStream stream, const char* data, std::size_t size) {
  Writing& writing = stream == PluginStream::Output ? output_ : error_;
  writing.pending.append(data, size);
  CutMarks(writing);
  PrintHeldLines(false);
  err_.flush();
}

// The child's marks are frames of a phase or of its finishing, between the
// plug-in's writes; any other byte is the plug-in's.
void ChildMonitor::CutMarks(Writing& writing) {
  // A view into the string: pending must not change until the erase at the end of the method.
  const std::string_view pending = writing.pending;
  std::size_t at = 0;
  while (at < pending.size()) {
    // Without a mark byte, find gives npos, and the minimum makes that the end of the text.
    const std::size_t mark = std::min(pending.find('\x01', at), pending.size());
    AddText(writing, pending.substr(at, mark - at));
    at = mark;
    const std::string_view rest = pending.substr(at);
    // The child numbers its marks from 1, the same in both streams.
    const channel::FrameStart start =
        channel::StartOf(rest, secret_, static_cast<std::uint32_t>(writing.marks + 1));
    if (start.is == channel::FrameStart::Is::Incomplete) {
      // Nothing more, or a mark still coming in.
      break;
    }
    if (start.is == channel::FrameStart::Is::NotAFrame || start.length > MostMark ||
        (start.kind != channel::Kind::Phase && start.kind != channel::Kind::Finished &&
         start.kind != channel::Kind::Closed)) {
      // Just this one byte becomes text and the search goes on behind it, so that a true mark
      // starting right after it is still found.
      AddText(writing, rest.substr(0, 1));
      ++at;
      continue;
    }
    if (rest.size() < channel::HeaderSize + start.length) {
      // The payload is still coming: at stays on the mark's first byte, so the whole frame is kept
      // for the next read. MostMark, tested above, bounds how much can be waited for.
      break;
    }
    const std::string payload(rest.substr(channel::HeaderSize, start.length));
    at += channel::HeaderSize + start.length;
    if (!writing.partial.empty()) {
      // Text without a line end is closed as a line here, before marks and phase change, so that
      // it is told under the phase it was written in.
      Hold(writing, std::move(writing.partial));
      writing.partial.clear();
    }
    ++writing.marks;
    const std::optional<Phase> phase = PhaseOf(payload);
    if (start.kind == channel::Kind::Closed) {
      closedIn_ = phase ? TextOf(*phase) : TextOf(Phase{});
      continue;
    }
    writing.phase = start.kind == channel::Kind::Finished ? "after the run finished"
                    : phase                               ? TextOf(*phase)
                            : "in a phase of its own, " + Quoted(payload);
  }
  // What was used up goes; an unfinished mark stays at the front.
  writing.pending.erase(0, at);
}

// A line is counted once, however long: past LongestLine it is shown cut,
// and the rest of it only counted in bytes.
void ChildMonitor::AddText(Writing& writing, std::string_view text) {
  writing.bytes += text.size();
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    const std::size_t piece = std::min(newline, text.size());
    if (!writing.cutting) {
      // On entry to each round partial is shorter than LongestLine, since it is emptied on
      // reaching it, so the subtraction cannot wrap. With 4000 bytes held and 200 coming, 96 are
      // taken.
      writing.partial.append(text.substr(0, std::min(piece, LongestLine - writing.partial.size())));
    }
    text.remove_prefix(newline == std::string_view::npos ? piece : piece + 1);
    if (newline != std::string_view::npos) {
      if (!writing.cutting) {
        Hold(writing, std::move(writing.partial));
      }
      // A string that was moved from has no certain content, so it is emptied before it is used
      // again.
      writing.partial.clear();
      writing.cutting = false;
    } else if (!writing.cutting && writing.partial.size() >= LongestLine) {
      Hold(writing, std::move(writing.partial), true);
      writing.partial.clear();
      writing.cutting = true;
    }
  }
}

// Counts a line and keeps it with the number of marks its stream had passed, by which
// PrintHeldLines sorts. A cut piece keeps a last carriage return, as that is not the end of its
// line.
void ChildMonitor::Hold(Writing& writing, std::string line, bool cut) {
  // A line end of the Windows C runtime's text mode is a line end.
  if (!cut && !line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  ++writing.lines;
  writing.cutLines += cut ? 1 : 0;
  // Past the lines shown, only the count is kept.
  if (writing.lines <= ShownLines) {
    held_.push_back({writing.marks, writing.stream, writing.phase, std::move(line), cut});
  }
}

// Prints the held lines that no later read can come before. With 3 marks seen in one stream and 2
// in the other, lines of marks 0 and 1 are printed, while those of mark 2 wait, because the slower
// stream may still add to them. The sort is stable, so that lines of one stream under one mark
// stay in the order written. With all set, nothing waits.
void ChildMonitor::PrintHeldLines(bool all) {
  const std::size_t open = std::min(output_.marks, error_.marks);
  std::stable_sort(held_.begin(), held_.end(), [](const HeldLine& a, const HeldLine& b) {
    return a.mark != b.mark ? a.mark < b.mark : a.stream < b.stream;
  });
  std::size_t shown = 0;
  for (; shown < held_.size() && (all || held_[shown].mark < open); ++shown) {
    const HeldLine& line = held_[shown];
    Err() << "qelhost: the plug-in wrote to "
          << (line.stream == PluginStream::Output ? output_.name : error_.name) << " " << line.phase
          << ": " << Quoted(line.text)
          << (line.cut ? ", cut at " + std::to_string(LongestLine) + " bytes" : std::string())
          << "\n";
  }
  held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(shown));
}

// The way to the error stream while a progress line may be showing: the line is cleared first, so
// that the message does not run into it.
std::ostream& ChildMonitor::Err() {
  progress_.Clear();
  return err_;
}

// Closes both paths and prints what was held back or only counted. It must come before the
// verdict, since stray bytes and last lines found here still count in it. A second call would
// print the totals again, as they are not reset.
void ChildMonitor::Conclude() {
  decoder_.End();
  NoteStrayBytes();
  for (Writing* writing : {&output_, &error_}) {
    // What is left is the plug-in's, whole.
    AddText(*writing, writing->pending);
    writing->pending.clear();
    if (!writing->partial.empty()) {
      Hold(*writing, std::move(writing->partial));
      writing->partial.clear();
    }
    // A line ended by a mark or the end ends its cutting.
    writing->cutting = false;
  }
  PrintHeldLines(true);
  SayRepeats();
  if (forgedNotShown_ > 0) {
    Err() << "qelhost: the plug-in wrote " << forgedNotShown_
          << " more reports of its own on qelhost's channel, not shown\n";
  }
  if (strayNotShown_ > 0) {
    Err() << "qelhost: the plug-in wrote " << Bytes(strayNotShown_)
          << " more on qelhost's channel, not shown\n";
  }
  if (closedIn_) {
    Err() << "qelhost: error: the plug-in closed qelhost's channel " << *closedIn_
          << ": the run could not go on\n";
  }
  for (const Writing* writing : {&output_, &error_}) {
    if (writing->lines > ShownLines) {
      Err() << "qelhost: the plug-in wrote " << Lines(writing->lines - ShownLines) << " more to "
            << writing->name << ", not shown\n";
    }
    if (writing->cutLines > 0) {
      Err() << "qelhost: the plug-in wrote " << writing->bytes << " bytes to " << writing->name
            << " in all, in " << Lines(writing->cutLines) << " longer than " << LongestLine
            << " bytes, cut\n";
    }
  }
  // After this the closing methods write to err_ directly.
  progress_.Clear();
}

// What speaks against the plug-in, as one sentence, or empty when there is nothing; Ended takes an
// empty text as good behaviour. The first part brings the subject and later ones join with "and":
// a forged report and a failed allocation give "it wrote on qelhost's own channel and ran out of
// memory, shown above".
std::string ChildMonitor::WhatItWrote() const {
  std::string what;
  for (const Writing* writing : {&output_, &error_}) {
    if (writing->lines > 0) {
      what += (what.empty() ? "it wrote " : " and ") + Lines(writing->lines) +
              (writing->cutLines > 0 ? " (" + std::to_string(writing->bytes) + " bytes)" : "") +
              " to " + writing->name;
    }
  }
  if (forged_) {
    what += what.empty() ? "it wrote" : " and";
    what += " on qelhost's own channel";
  }
  if (outOfMemory_) {
    what += what.empty() ? "it" : " and";
    what += " ran out of memory";
  }
  if (signalled_) {
    what += what.empty() ? "it" : " and";
    what += " sent qelhost a signal";
  }
  if (unchecked_) {
    what += what.empty() ? "it" : " and";
    what += " kept qelhost from checking what it left running";
  }
  if (leftRunning_ + leftWhenReturning_ > 0) {
    what += what.empty() ? "it" : " and";
    what += " left " + Processes(leftRunning_ + leftWhenReturning_) + " running";
  }
  return what.empty() ? what : what + ", shown above";
}

// The phase as a number that grows with the run: with 3 steps, 0 up to the end of loading, 1 to 3
// in the steps, 4 in teardown and after the finish. A validation stays at 0 until it finishes.
std::size_t ChildMonitor::PhaseNumber() const {
  if (finished_ || phase_.kind == Phase::Kind::Teardown) {
    return expected_.steps.size() + 1;
  }
  return phase_.kind == Phase::Kind::Step ? phase_.step : 0;
}

void ChildMonitor::SignalFromPlugin(const std::string& signal) {
  signalled_ = true;
  SayOnce(signal,
          "qelhost: error: the plug-in's process sent qelhost " + signal + " " + PhaseText());
  err_.flush();
}

void ChildMonitor::Continued() {
  SayOnce("continued", "qelhost: note: qelhost was stopped and continued " + PhaseText() +
                           ": the plug-in's process and the time limit went on meanwhile");
  err_.flush();
}

// A trouble of qelhost's own: it sets none of the flags that count against the plug-in.
void ChildMonitor::QelhostProblem(const std::string& problem) {
  Err() << "qelhost: error: " << problem << "\n";
}

// Replaces the count rather than adding to it, and has to come before Ended, which reads it.
void ChildMonitor::LeftRunning(std::size_t processes) { leftRunning_ = processes; }

// The finish reported on the channel is believed only if the process exited with that same status;
// otherwise the plug-in counts as having died, even after a reported finish. A matching status
// still becomes Misbehaved if WhatItWrote has something to tell, except BadInput, which is
// returned as it is.
int ChildMonitor::Ended(const ChildEnding& ending) {
  Conclude();
  if (leftRunning_ > 0) {
    // Whatever the child reported, its processes outlived it.
    err_ << "qelhost: error: the plug-in left " << Processes(leftRunning_) << " running "
         << PhaseText() << " when its process ended: qelhost ended "
         << (leftRunning_ == 1 ? "it" : "them") << "\n";
  }
  if (finished_ && ending.exited && ending.exitStatus == *finished_) {
    const std::string wrote = WhatItWrote();
    if (wrote.empty() || *finished_ == BadInput) {
      return *finished_;
    }
    // A plug-in has no console of its own in the host: what it prints lands
    // in the host's, and its reports are not the host's to make.
    err_ << "qelhost: the plug-in misbehaved: " << wrote << "\n";
    return Misbehaved;
  }
  if (closedIn_ && ending.exited && !finished_) {
    // Its process ended then, as a child without its channel does.
    return Misbehaved;
  }
  err_ << "qelhost: error: the plug-in's process ";
  if (finished_) {
    err_ << (ending.exited ? "ended" : "died") << " after the run finished with exit status "
         << *finished_ << ": " << ending.text << "\n";
  } else if (ending.exited) {
    err_ << "ended " << PhaseText() << ", before the run did: " << ending.text << "\n";
  } else {
    err_ << "died " << PhaseText() << ": " << ending.text << "\n";
  }
  return PluginDied;
}

// Asks for the phase text of a hung run, which names the validation step that did not return
// rather than the number done.
int ChildMonitor::TimedOut() {
  Conclude();
  err_ << "qelhost: error: the plug-in did not return within " << timeLimit_.count() << " s "
       << PhaseText(true) << ": "
       << (childStopped_.empty()
               ? "qelhost stopped its process"
               : "its process was stopped by " + childStopped_ + ", and qelhost ended it")
       << "\n";
  return PluginHung;
}

void ChildMonitor::Stopped(const std::string& signal) {
  Conclude();
  err_ << "qelhost: error: stopped by " << signal << " " << PhaseText()
       << ": the plug-in's process was ended first\n";
}

}  // namespace hostprog
