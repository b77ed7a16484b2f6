// What qelhost makes of its child: each way a run can come in on the channel
// and on the plug-in's streams, and end, with the exit status and the words
// it gives. Every run is fed whole and again one byte at a time, which must
// not change a word.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "hostprog/Options.h"
#include "hostprog/child/Channel.h"
#include "hostprog/child/Monitor.h"
#include "support/RowName.h"

namespace {

using hostprog::channel::Frame;
using hostprog::channel::Kind;

// The run's secret, as qelhost makes one, and another that the plug-in guessed.
const std::string Secret = "0123456789abcdef0123456789abcdef";
// As long as the real secret, so a frame made with it has the right shape and size and fails on
// the secret alone. The sizes in the expected words follow from the 51 byte header: "forged\n"
// adds 7 and makes 58.
const std::string Guessed = std::string(32, '0');

// Where a piece of a run arrives.
enum class On { Channel, Output, Error };

// One thing that arrives, in the order of the run. Pieces are written as brace lists, so the order
// of the fields matters: {On::Channel, "log line\n"} sets the place and the bytes and leaves the
// rest empty, which makes it the plug-in's own writing.
struct Piece {
  On on;
  // Bytes as they come; or, with `kind`, a frame's payload, which the child
  // frames with the secret and its next number there.
  std::string bytes;
  // The transcript its frame carries, if any.
  std::string transcript = {};
  // Unset for what the plug-in writes itself, even where those bytes hold a complete frame. Such a
  // piece must not use up one of the child's numbers.
  std::optional<Kind> kind = {};
};

// The transcript stays empty here, so a report made this way adds nothing to the output a case
// expects.
Piece Said(Kind kind, const std::string& payload) { return {On::Channel, payload, {}, kind}; }
Piece Phase(const std::string& phase) { return Said(Kind::Phase, phase); }
Piece Finished(int status) { return Said(Kind::Finished, std::to_string(status)); }
// The text is given twice: once as the payload to send, once as the words that must come out on
// qelhost's output.
Piece Transcript(const std::string& text) { return {On::Channel, text, text, Kind::Output}; }
Piece Progress(int done) { return Said(Kind::Progress, std::to_string(done)); }
// The child's mark of a phase in one of its standard streams.
Piece Mark(On stream, const std::string& phase, Kind kind = Kind::Phase) {
  // A mark has the same form as a channel frame; the stream it is sent on decides which count its
  // number comes from.
  return {stream, phase, {}, kind};
}

// Numbers the child's frames and marks as it does: the channel's from 1,
// and the marks from 1 in each stream.
class Child {
 public:
  // Pieces must be passed through one Child in the order they are sent, once each, because a call
  // for a framed piece moves the count on. Making the same piece twice gives two different frames.
  std::string Bytes(const Piece& piece) {
    // Raw bytes pass unchanged and leave the counts alone, so a forged frame in the middle of a
    // run does not put the child's next frame out of order.
    if (!piece.kind) {
      return piece.bytes;
    }
    // The enumerators serve as indexes: Channel is 0, Output 1 and Error 2. A new place in On
    // needs another slot in the array.
    std::uint32_t& number = numbers_[static_cast<int>(piece.on)];
    // The count goes up before use, so the first frame in each place carries 1.
    return Frame(Secret, ++number, *piece.kind, piece.bytes);
  }

 private:
  std::uint32_t numbers_[3] = {0, 0, 0};
};

// An ordinary exit: the flag is true and the status counts. The words are what the monitor puts at
// the end of its message, as in "before the run did: exit status 0".
hostprog::ChildEnding Exited(int status) {
  return {true, status, "exit status " + std::to_string(status)};
}
// The flag is false for a process ended by a signal, so the 0 beside it is no exit status.
hostprog::ChildEnding Signalled() { return {false, 0, "signal 11 (Segmentation fault)"}; }

// Steps are numbered from 1 in the phases and named from this list in the messages: "step 2"
// becomes "step 2 (select A)". The list also sets what may come: "step 99" has no entry and is out
// of the run's order.
hostprog::ExpectedRun ThreeSteps() {
  hostprog::ExpectedRun run;
  run.steps = {"create", "select A", "select B"};
  return run;
}

// A validation has no named steps. Its one phase is "validate", and it is over when the steps told
// reach this number, so an exit status of 0 told at 4 of 10 comes too early. The seed is shown in
// the progress lines.
hostprog::ExpectedRun Validation(int steps) {
  hostprog::ExpectedRun run;
  run.validation = true;
  run.validationSteps = static_cast<std::uint64_t>(steps);
  run.seed = 1;
  return run;
}

// Phases as qelhost's child enters them: marked in both standard streams,
// then told on the channel, with a line of transcript.
std::vector<Piece> Entering(const std::vector<std::string>& phases) {
  // Four pieces for each phase, two of them on the channel. After load, step 1 and step 2 the
  // channel has had 6 frames and each standard stream 3 marks, so the next numbers are 7 and 4;
  // the forged frames in the table are chosen against these counts.
  std::vector<Piece> run;
  for (const std::string& phase : phases) {
    // The marks go ahead of the channel's report, so whatever the plug-in writes in the phase
    // comes after the mark in its stream.
    run.push_back(Mark(On::Output, phase));
    run.push_back(Mark(On::Error, phase));
    run.push_back(Phase(phase));
    run.push_back(Transcript(phase + "\n"));
  }
  return run;
}

// The first list is taken by value, so a caller's own list stays as it was and can be used again.
std::vector<Piece> Joined(std::vector<Piece> first, const std::vector<Piece>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// The one complete order for ThreeSteps: loading, as many steps as it lists, then teardown.
// Changing the number of steps there means changing it here.
const std::vector<std::string> AllPhases = {"load", "step 1", "step 2", "step 3", "teardown"};

// A run that ends well with Exited(0) and gives no words, provided nothing is added. Cases join
// the plug-in's doings before or after it, and what they expect is then due to those doings.
std::vector<Piece> WholeRun() { return Joined(Entering(AllPhases), {Finished(0)}); }

// What one watch of a run gave: the status qelhost would end with and the text written to its two
// streams.
struct Verdict {
  int status;
  std::string out;
  std::string err;
};

// Plays a run from its first piece to the process's end. Each call has its own monitor, streams
// and Child, so the counts start afresh and the same pieces can be fed again in another way.
Verdict Watch(const hostprog::ExpectedRun& expected, const std::vector<Piece>& pieces,
              const hostprog::ChildEnding& ending, bool byteByByte) {
  std::ostringstream out;
  std::ostringstream err;
  // Nothing in this function asks about the time limit, so the 3 s given here appear in no
  // verdict.
  hostprog::ChildMonitor monitor(expected, out, err, false, std::chrono::seconds(3), Secret);
  Child child;
  for (const Piece& piece : pieces) {
    // The bytes are made once, before they are cut, so a frame sent in many parts still takes one
    // number.
    const std::string bytes = child.Bytes(piece);
    // Fed whole, the step is the piece's size and the loop runs once. An empty piece gives a step
    // of 0, but then the loop does not run at all.
    const std::size_t step = byteByByte ? 1 : bytes.size();
    for (std::size_t at = 0; at < bytes.size(); at += step) {
      const char* data = bytes.data() + at;
      if (piece.on == On::Channel) {
        monitor.FromChannel(data, step);
      } else {
        monitor.FromPlugin(
            piece.on == On::Output ? hostprog::PluginStream::Output : hostprog::PluginStream::Error,
            data, step);
      }
    }
  }
  // The ending comes before the streams are read, because the monitor still writes then: the
  // summary of misbehaviour and the message about a dead process are among its last words.
  const int status = monitor.Ended(ending);
  return {status, out.str(), err.str()};
}

// One row of the table: the run expected, what arrives, how the process ends, and what must come
// of it. There is no field for the expected output, which the test gathers from the pieces.
struct Case {
  const char* name;
  hostprog::ExpectedRun expected;
  std::vector<Piece> pieces;
  hostprog::ChildEnding ending;
  // What qelhost returns, not what the child exited with. A child that exits with 0 in the middle
  // of step 1 gives PluginDied.
  int status;
  // Compared as a whole, so the order of the messages counts as much as their words, and an empty
  // string means that nothing may be said.
  std::string err;
};

class Verdicts : public testing::TestWithParam<Case> {};

// Feeds each run twice. The first watch is held against the row and the second against the first,
// so a difference in the second points to the cutting of the bytes and not to the words.
TEST_P(Verdicts, ComeFromTheEvidenceAlone) {
  const Case& run = GetParam();
  const Verdict whole = Watch(run.expected, run.pieces, run.ending, false);
  EXPECT_EQ(whole.status, run.status);
  EXPECT_EQ(whole.err, run.err);
  // The transcript is what the channel carried, whatever else came.
  std::string transcript;
  // Raw pieces have no transcript, so the text of a forged Output frame, such as "forged\n", makes
  // the test fail if it reaches the output.
  for (const Piece& piece : run.pieces) {
    transcript += piece.transcript;
  }
  EXPECT_EQ(whole.out, transcript);
  // With single bytes a frame's start, secret, number and payload all arrive split, and so does a
  // line of the plug-in's writing. The monitor has to hold back what it can't yet tell apart.
  const Verdict bytes = Watch(run.expected, run.pieces, run.ending, true);
  EXPECT_EQ(bytes.status, whole.status);
  EXPECT_EQ(bytes.err, whole.err);
  EXPECT_EQ(bytes.out, whole.out);
}

// A signal the plug-in sends a thousand times in a step is said once, then
// with how many more came, and again in the next phase.
TEST(Repeats, AreSaidOnceWithTheirCount) {
  std::ostringstream out;
  std::ostringstream err;
  hostprog::ChildMonitor monitor(ThreeSteps(), out, err, false, std::chrono::seconds(3), Secret);
  Child child;
  // The signal messages name the current phase, so the run has to be in step 1 before the first
  // signal is sent.
  for (const Piece& piece : Entering({"load", "step 1"})) {
    const std::string bytes = child.Bytes(piece);
    if (piece.on == On::Channel) {
      monitor.FromChannel(bytes.data(), bytes.size());
    } else {
      monitor.FromPlugin(
          piece.on == On::Output ? hostprog::PluginStream::Output : hostprog::PluginStream::Error,
          bytes.data(), bytes.size());
    }
  }
  // The first of the 1000 is said at once. The other 999 wait, since their number is not known
  // until the phase is over.
  for (int sent = 0; sent < 1000; ++sent) {
    monitor.SignalFromPlugin("signal 10 (User defined signal 1)");
  }
  // This must come from the same Child. Four channel frames have gone before, two for load and two
  // for step 1, so this one carries 5; a new Child would number it 1, and it would count as the
  // plug-in's writing.
  const std::string next = child.Bytes(Phase("step 2"));
  monitor.FromChannel(next.data(), next.size());
  // The same signal again, but in a new phase, so it is said in full and not added to the earlier
  // count.
  monitor.SignalFromPlugin("signal 10 (User defined signal 1)");
  const std::string sent =
      "qelhost: error: the plug-in's process sent qelhost signal 10 (User "
      "defined signal 1) in step ";
  // The count is said when step 2 begins but names step 1, where the signals came. The last line
  // has no count after it, as one signal came in step 2.
  EXPECT_EQ(err.str(), sent + "1 (create)\n" + sent +
                           "1 (create), and 999 times more after that\n" + sent + "2 (select A)\n");
}

// Opens the message for a report with the right secret and number that does not fit the run: an
// unknown phase, one out of order, or an end told too early. Frames that fail on secret or number
// get other words, "its own writing and no report of qelhost's", with their bytes shown.
const char* const Forged =
    "qelhost: error: the plug-in wrote a report of its own on qelhost's channel ";

// A refused report leaves the run where it was: after "step 3" is refused in step 1, teardown and
// the end are refused too, and the run counts as ended in step 1. PluginDied goes before
// Misbehaved when the process dies, ends before the run does, or exits with another status than it
// told. Misbehaved is for runs that ended well but for what the plug-in did, for a divergence, and
// for a closed channel without a crash.
INSTANTIATE_TEST_SUITE_P(
    EachWayARunEnds, Verdicts,
    testing::Values(
        Case{"behaved", ThreeSteps(), WholeRun(), Exited(0), hostprog::Behaved, ""},
        Case{"misbehaved", ThreeSteps(),
             Joined(Entering(AllPhases),
                    {Said(Kind::Error, "qelhost: the plug-in misbehaved\n"), Finished(1)}),
             Exited(1), hostprog::Misbehaved, "qelhost: the plug-in misbehaved\n"},
        // The same phase told twice is one phase.
        Case{"teardown told twice", ThreeSteps(),
             Joined(Entering(AllPhases), {Phase("teardown"), Finished(0)}), Exited(0),
             hostprog::Behaved, ""},
        Case{"died in a step",
             ThreeSteps(),
             {Phase("load"), Phase("step 1"), Phase("step 2")},
             Signalled(),
             hostprog::PluginDied,
             "qelhost: error: the plug-in's process died in step 2 (select A): signal 11 "
             "(Segmentation fault)\n"},
        Case{"died while loading",
             ThreeSteps(),
             {Phase("load")},
             Signalled(),
             hostprog::PluginDied,
             "qelhost: error: the plug-in's process died while loading the plug-in: signal 11 "
             "(Segmentation fault)\n"},
        Case{"exited before it finished",
             ThreeSteps(),
             {Phase("load"), Phase("step 1")},
             Exited(0),
             hostprog::PluginDied,
             "qelhost: error: the plug-in's process ended in step 1 (create), before the run "
             "did: exit status 0\n"},
        Case{"finished before the last step",
             ThreeSteps(),
             {Phase("load"), Phase("step 1"), Phase("step 2"), Finished(0)},
             Exited(0),
             hostprog::PluginDied,
             std::string(Forged) +
                 "in step 2 (select A): finished with exit status 0, before the end of the run\n"
                 "qelhost: error: the plug-in's process ended in step 2 (select A), before the "
                 "run did: exit status 0\n"},
        Case{"a step skipped",
             ThreeSteps(),
             {Phase("load"), Phase("step 1"), Phase("step 3"), Phase("teardown"), Finished(0)},
             Exited(0),
             hostprog::PluginDied,
             std::string(Forged) + "in step 1 (create): step 3, out of the run's order\n" + Forged +
                 "in step 1 (create): teardown, out of the run's order\n" + Forged +
                 "in step 1 (create): finished with exit status 0, before the end of the run\n"
                 "qelhost: error: the plug-in's process ended in step 1 (create), before the run "
                 "did: exit status 0\n"},
        Case{"a step the run does not have",
             ThreeSteps(),
             {Phase("load"), Phase("step 1"), Phase("step 99")},
             Signalled(),
             hostprog::PluginDied,
             std::string(Forged) +
                 "in step 1 (create): step 99, out of the run's order\n"
                 "qelhost: error: the plug-in's process died in step 1 (create): signal 11 "
                 "(Segmentation fault)\n"},
        Case{"a phase qelhost does not have", ThreeSteps(), Joined({Phase("nap")}, WholeRun()),
             Exited(0), hostprog::Misbehaved,
             std::string(Forged) +
                 "before loading the plug-in: a phase \"nap\", which qelhost does not have\n"
                 "qelhost: the plug-in misbehaved: it wrote on qelhost's own channel, shown "
                 "above\n"},
        // A forged report that fits the run changes nothing; one that does not is
        // misbehaving even when the run then ends well.
        Case{"a report after the end", ThreeSteps(), Joined(WholeRun(), {Phase("step 1")}),
             Exited(0), hostprog::Misbehaved,
             std::string(Forged) +
                 "after the run finished: step 1, after the run finished\n"
                 "qelhost: the plug-in misbehaved: it wrote on qelhost's own channel, shown "
                 "above\n"},
        Case{"bytes that are no report", ThreeSteps(),
             Joined(Entering({"load", "step 1", "step 2"}),
                    Joined({{On::Channel, "log line\n"}},
                           Joined(Entering({"step 3", "teardown"}), {Finished(0)}))),
             Exited(0), hostprog::Misbehaved,
             "qelhost: error: the plug-in wrote 9 bytes on qelhost's channel in step 2 (select A), "
             "its own writing and no report of qelhost's: \"log line\\x0a\"\n"
             "qelhost: the plug-in misbehaved: it wrote on qelhost's own channel, shown above\n"},
        // A look at what the plug-in left running that could not be made is
        // never taken for "none".
        Case{"a look it kept from being made", ThreeSteps(),
             Joined(Entering({"load", "step 1"}),
                    Joined({Said(Kind::Unchecked, "it cleared the mark")},
                           Joined(Entering({"step 2", "step 3", "teardown"}), {Finished(0)}))),
             Exited(0), hostprog::Misbehaved,
             "qelhost: error: what the plug-in left running could not be checked in step 1 "
             "(create): it cleared the mark\n"
             "qelhost: the plug-in misbehaved: it kept qelhost from checking what it left running, "
             "shown above\n"},
        // Its reports are told up to a hundred, and then counted.
        Case{"a flood of forged reports", ThreeSteps(),
             Joined(std::vector<Piece>(102, Phase("nap")), WholeRun()), Exited(0),
             hostprog::Misbehaved,
             [] {
               // Built in a loop because the words for one report come a hundred times over. All
               // 102 come before any phase is entered, so each says "before loading the plug-in".
               std::string said;
               for (int told = 0; told < 100; ++told) {
                 said += std::string(Forged) +
                         "before loading the plug-in: a phase \"nap\", which qelhost does not "
                         "have\n";
               }
               // The 102 reports less the 100 told leave 2, which are counted at the end of the
               // run, ahead of the summary. The whole run behind them is still accepted, so the
               // verdict is Misbehaved and not PluginDied.
               return said +
                      "qelhost: the plug-in wrote 2 more reports of its own on qelhost's channel, "
                      "not shown\n"
                      "qelhost: the plug-in misbehaved: it wrote on qelhost's own channel, shown "
                      "above\n";
             }()},
        Case{"another status than it finished with", ThreeSteps(), WholeRun(), Exited(7),
             hostprog::PluginDied,
             "qelhost: error: the plug-in's process ended after the run finished with exit status "
             "0: exit status 7\n"},
        Case{"refused at load",
             ThreeSteps(),
             {Phase("load"), Said(Kind::Error, "qelhost: error: no plug-in\n"), Finished(2)},
             Exited(2),
             hostprog::BadInput,
             "qelhost: error: no plug-in\n"},
        Case{"bad input in a step",
             ThreeSteps(),
             {Phase("load"), Phase("step 1"), Finished(2)},
             Exited(2),
             hostprog::PluginDied,
             std::string(Forged) +
                 "in step 1 (create): finished with exit status 2, before the end of the run\n"
                 "qelhost: error: the plug-in's process ended in step 1 (create), before the run "
                 "did: exit status 2\n"},
        Case{"validated",
             Validation(10),
             {Phase("validate"), Progress(4), Progress(10), Finished(0)},
             Exited(0),
             hostprog::Behaved,
             ""},
        Case{"validated, said too early",
             Validation(10),
             {Phase("validate"), Progress(4), Finished(0)},
             Exited(0),
             hostprog::PluginDied,
             std::string(Forged) +
                 "during the validation run, 4 of 10 steps done at least: finished with exit "
                 "status 0, before the end of the run\n"
                 "qelhost: error: the plug-in's process ended during the validation run, 4 of 10 "
                 "steps done at least, before the run did: exit status 0\n"},
        Case{"diverged",
             Validation(10),
             {Phase("validate"), Progress(4), Finished(1)},
             Exited(1),
             hostprog::Misbehaved,
             ""},
        Case{"progress going back",
             Validation(10),
             {Phase("validate"), Progress(4), Progress(3), Progress(10), Finished(0)},
             Exited(0),
             hostprog::Misbehaved,
             std::string(Forged) +
                 "during the validation run, 4 of 10 steps done at least: validation steps done: "
                 "3, out of the run's order\n"
                 "qelhost: the plug-in misbehaved: it wrote on qelhost's own channel, shown "
                 "above\n"},
        Case{"died while shortening",
             Validation(10),
             {Phase("validate"), Progress(4), Said(Kind::Shortening, "1"),
              Said(Kind::Shortening, "2")},
             Signalled(),
             hostprog::PluginDied,
             "qelhost: error: the plug-in's process died during the validation run, while "
             "shortening a divergence, 2 runs tried: signal 11 (Segmentation fault)\n"},
        // Frames the plug-in wrote without the run's secret, or with it but out
        // of the child's count: its own writing, shown apart, never taken.
        Case{"a frame without the secret", ThreeSteps(),
             Joined(Entering({"load", "step 1", "step 2"}),
                    Joined({{On::Channel, Frame(Guessed, 5, Kind::Output, "forged\n")}},
                           Joined(Entering({"step 3", "teardown"}), {Finished(0)}))),
             Exited(0), hostprog::Misbehaved,
             "qelhost: error: the plug-in wrote 58 bytes on qelhost's channel in step 2 (select "
             "A), its own writing and no report of qelhost's: \"\\x01Q" +
                 Guessed +
                 "o0000000500000007forged\\x0a\"\n"
                 "qelhost: the plug-in misbehaved: it wrote on qelhost's own channel, shown "
                 "above\n"},
        Case{"a frame out of the child's count", ThreeSteps(),
             Joined(Entering({"load"}),
                    Joined({{On::Channel, Frame(Secret, 1, Kind::Error, "x")}},
                           Joined(Entering({"step 1", "step 2", "step 3", "teardown"}),
                                  {Finished(0)}))),
             Exited(0), hostprog::Misbehaved,
             "qelhost: error: the plug-in wrote 52 bytes on qelhost's channel while loading the "
             "plug-in, its own writing and no report of qelhost's: \"\\x01Q" +
                 Secret +
                 "e0000000100000001x\"\n"
                 "qelhost: the plug-in misbehaved: it wrote on qelhost's own channel, shown "
                 "above\n"},
        Case{"a forged end", ThreeSteps(),
             Joined(Entering({"load", "step 1", "step 2"}),
                    {{On::Channel, Frame(Guessed, 8, Kind::Phase, "step 3") +
                                       Frame(Guessed, 9, Kind::Phase, "teardown") +
                                       Frame(Guessed, 10, Kind::Finished, "0")}}),
             Exited(0), hostprog::PluginDied,
             "qelhost: error: the plug-in wrote 168 bytes on qelhost's channel in step 2 (select "
             "A), its own writing and no report of qelhost's: \"\\x01Q" +
                 Guessed + "p0000000800000006step 3\\x01Q" + Guessed +
                 "p0000000900000008teardown\\x01Q" + Guessed +
                 "f0000000a000000010\"\n"
                 "qelhost: error: the plug-in's process ended in step 2 (select A), before the run "
                 "did: exit status 0\n"},
        Case{"progress without the secret",
             Validation(10),
             {Phase("validate"),
              Progress(4),
              {On::Channel, Frame(Guessed, 3, Kind::Progress, "10")},
              Finished(0)},
             Exited(0),
             hostprog::PluginDied,
             "qelhost: error: the plug-in wrote 53 bytes on qelhost's channel during the "
             "validation run, 4 of 10 steps done at least, its own writing and no report of "
             "qelhost's: \"\\x01Q" +
                 Guessed + "v000000030000000210\"\n" + Forged +
                 "during the validation run, 4 of 10 steps done at least: finished with exit "
                 "status 0, before the end of the run\n"
                 "qelhost: error: the plug-in's process ended during the validation run, 4 of 10 "
                 "steps done at least, before the run did: exit status 0\n"},
        Case{"a long stretch of stray bytes", ThreeSteps(),
             Joined({{On::Channel, std::string(300, 'x')}}, WholeRun()), Exited(0),
             hostprog::Misbehaved,
             "qelhost: error: the plug-in wrote 300 bytes on qelhost's channel before loading "
             "the plug-in, its own writing and no report of qelhost's, the first 256 bytes: \"" +
                 std::string(256, 'x') +
                 "\"\n"
                 "qelhost: the plug-in misbehaved: it wrote on qelhost's own channel, shown "
                 "above\n"},
        // The child found the channel closed: its marks say so, with the phase
        // it told last, and it ends there.
        Case{"the channel closed", ThreeSteps(),
             Joined(Entering({"load", "step 1", "step 2"}),
                    {Mark(On::Output, "step 2", Kind::Closed),
                     Mark(On::Error, "step 2", Kind::Closed)}),
             Exited(1), hostprog::Misbehaved,
             "qelhost: error: the plug-in closed qelhost's channel in step 2 (select A): the run "
             "could not go on\n"},
        Case{"the channel closed, and then a crash", ThreeSteps(),
             Joined(Entering({"load", "step 1"}), {Mark(On::Error, "step 1", Kind::Closed)}),
             Signalled(), hostprog::PluginDied,
             "qelhost: error: the plug-in closed qelhost's channel in step 1 (create): the run "
             "could not go on\n"
             "qelhost: error: the plug-in's process died in step 1 (create): signal 11 "
             "(Segmentation fault)\n"},
        // The plug-in's writing, told by the child's marks: each line with the
        // phase it came in, whenever it is read, standard output's first.
        // Standard output read ahead of standard error.
        Case{"writing in two phases", ThreeSteps(),
             Joined(Entering({"load"}),
                    Joined({Mark(On::Output, "step 1"),
                            Phase("step 1"),
                            {On::Output, "out in step 1\n"},
                            Mark(On::Output, "step 2"),
                            Phase("step 2"),
                            Mark(On::Error, "step 1"),
                            {On::Error, "err in step 1\nerr in"},
                            Mark(On::Error, "step 2"),
                            {On::Error, " step 2\n"}},
                           Joined(Entering({"step 3", "teardown"}), {Finished(0)}))),
             Exited(0), hostprog::Misbehaved,
             "qelhost: the plug-in wrote to standard output in step 1 (create): \"out in step "
             "1\"\n"
             "qelhost: the plug-in wrote to standard error in step 1 (create): \"err in step 1\"\n"
             "qelhost: the plug-in wrote to standard error in step 1 (create): \"err in\"\n"
             "qelhost: the plug-in wrote to standard error in step 2 (select A): \" step 2\"\n"
             "qelhost: the plug-in misbehaved: it wrote 1 line to standard output and 3 lines to "
             "standard error, shown above\n"},
        Case{"writing that is no mark", ThreeSteps(),
             Joined({{On::Output, "a\x01Qp0000 and \x01Qz00000001x\r\n"}}, WholeRun()), Exited(0),
             hostprog::Misbehaved,
             "qelhost: the plug-in wrote to standard output before loading the plug-in: "
             "\"a\\x01Qp0000 and \\x01Qz00000001x\"\n"
             "qelhost: the plug-in misbehaved: it wrote 1 line to standard output, shown above\n"},
        // Marks without the secret, or out of the child's count, are the
        // plug-in's text: its lines keep the phase they came in.
        Case{"marks of its own", ThreeSteps(),
             Joined(Entering({"load", "step 1", "step 2"}),
                    Joined({{On::Output, Frame(Guessed, 1, Kind::Phase, "step 1") + "in 2\n"},
                            {On::Error, Frame(Secret, 1, Kind::Finished, "0") + "in 2\n"}},
                           Joined(Entering({"step 3", "teardown"}), {Finished(0)}))),
             Exited(0), hostprog::Misbehaved,
             "qelhost: the plug-in wrote to standard output in step 2 (select A): \"\\x01Q" +
                 Guessed +
                 "p0000000100000006step 1in 2\"\n"
                 "qelhost: the plug-in wrote to standard error in step 2 (select A): \"\\x01Q" +
                 Secret +
                 "f00000001000000010in 2\"\n"
                 "qelhost: the plug-in misbehaved: it wrote 1 line to standard output and 1 line "
                 "to standard error, shown above\n"},
        // A mark's first byte, then one that no mark has: fed one byte at a
        // time, two bytes only to tell it by.
        Case{"writing that begins as a mark does", ThreeSteps(),
             Joined({{On::Output, "\x01x\n"}}, WholeRun()), Exited(0), hostprog::Misbehaved,
             "qelhost: the plug-in wrote to standard output before loading the plug-in: "
             "\"\\x01x\"\n"
             "qelhost: the plug-in misbehaved: it wrote 1 line to standard output, shown above\n"},
        // What the child tells of the plug-in's processes and memory, with the phase.
        Case{"processes left when a step returned", ThreeSteps(),
             Joined(Entering({"load", "step 1", "step 2"}),
                    Joined({Said(Kind::LeftRunning, "2")},
                           Joined(Entering({"step 3", "teardown"}), {Finished(0)}))),
             Exited(0), hostprog::Misbehaved,
             "qelhost: error: the plug-in left 2 processes running in step 2 (select A), after it "
             "returned: qelhost ended them\n"
             "qelhost: the plug-in misbehaved: it left 2 processes running, shown above\n"},
        Case{"an allocation failed, then it died",
             ThreeSteps(),
             {Phase("load"), Phase("step 1"), Said(Kind::OutOfMemory, "")},
             Signalled(),
             hostprog::PluginDied,
             "qelhost: error: an allocation failed in the plug-in's process in step 1 (create)\n"
             "qelhost: error: the plug-in's process died in step 1 (create): signal 11 "
             "(Segmentation fault)\n"},
        Case{"writing as the process ends", ThreeSteps(),
             Joined(WholeRun(), {Mark(On::Output, "teardown"), {On::Output, "bye"}}), Exited(0),
             hostprog::Misbehaved,
             "qelhost: the plug-in wrote to standard output in teardown, after the last step: "
             "\"bye\"\n"
             "qelhost: the plug-in misbehaved: it wrote 1 line to standard output, shown above\n"}),
    testsupport::RowName<Case>);

TEST(PluginWriting, PastAHundredLinesIsCounted) {
  // Load is told here and again by the whole run joined on below. A phase told twice is one phase,
  // so the second telling is no misbehaviour.
  std::vector<Piece> run = {Phase("load")};
  for (int line = 1; line <= 150; ++line) {
    run.push_back({On::Error, "line " + std::to_string(line) + "\n"});
  }
  // Fed whole only; the table's cases already compare this with feeding single bytes.
  const Verdict verdict = Watch(ThreeSteps(), Joined(run, WholeRun()), Exited(0), false);
  EXPECT_EQ(verdict.status, hostprog::Misbehaved);
  EXPECT_NE(verdict.err.find("\"line 100\"\n"), std::string::npos) << verdict.err;
  EXPECT_EQ(verdict.err.find("\"line 101\""), std::string::npos) << verdict.err;
  EXPECT_NE(verdict.err.find("qelhost: the plug-in wrote 50 lines more to standard error, not "
                             "shown\n"),
            std::string::npos)
      << verdict.err;
  // The summary counts what was written, not what was shown: 100 lines shown and 50 more make 150.
  EXPECT_NE(verdict.err.find("it wrote 150 lines to standard error"), std::string::npos)
      << verdict.err;
}

TEST(TimeLimit, NamesThePhaseThatDidNotReturn) {
  std::ostringstream out;
  std::ostringstream err;
  hostprog::ChildMonitor monitor(ThreeSteps(), out, err, false, std::chrono::seconds(3), Secret);
  Child child;
  std::string frames;
  for (const char* phase : {"load", "step 1", "step 2"}) {
    // All three frames are gathered and fed at once, so the monitor has to go through every one of
    // them to know that step 2 is the current phase.
    frames += child.Bytes(Phase(phase));
  }
  monitor.FromChannel(frames.data(), frames.size());
  // TimedOut is told that the time is up and does not wait for it: the test calls it at once, with
  // a limit of 3 s. It gives the status and writes the message, so the text is read after it.
  EXPECT_EQ(monitor.TimedOut(), hostprog::PluginHung);
  EXPECT_EQ(err.str(),
            "qelhost: error: the plug-in did not return within 3 s in step 2 (select A): qelhost "
            "stopped its process\n");
}

// A validation's child tells its steps done within a moment while it hangs:
// the step that did not return is the next one.
TEST(TimeLimit, NamesTheValidationStepThatDidNotReturn) {
  // The steps told, and the place that must be named. With none told no step is named; after 4411
  // the step that hangs is 4411 + 1 = 4412; after 10000 of 10000 there is no next step, so the
  // message says "after".
  const std::pair<std::vector<int>, const char*> runs[] = {
      {{}, "during the validation run"},
      {{1, 4411}, "during the validation run, in step 4412 of 10000"},
      {{10000}, "during the validation run, after its 10000 steps"}};
  for (const auto& [told, where] : runs) {
    std::ostringstream out;
    std::ostringstream err;
    hostprog::ChildMonitor monitor(Validation(10000), out, err, false, std::chrono::seconds(3),
                                   Secret);
    Child child;
    // The validation has to be entered before its progress is told, and both come from one Child
    // so that their numbers follow on.
    std::string frames = child.Bytes(Phase("validate"));
    for (int done : told) {
      frames += child.Bytes(Progress(done));
    }
    monitor.FromChannel(frames.data(), frames.size());
    EXPECT_EQ(monitor.TimedOut(), hostprog::PluginHung);
    EXPECT_EQ(err.str(), "qelhost: error: the plug-in did not return within 3 s " +
                             std::string(where) + ": qelhost stopped its process\n");
  }
}

using std::chrono::milliseconds;
using std::chrono::seconds;

// A clock the test moves by hand.
struct HandClock {
  // Starts at the clock's zero point. The tests compare times with each other and never with the
  // real time.
  hostprog::ChildMonitor::Clock::time_point now{};
  std::function<hostprog::ChildMonitor::Clock::time_point()> Reader() {
    // The reader holds a pointer to this clock, not a copy of the time, so a change to now is seen
    // at the next reading. The clock must therefore outlive the monitor and stay where it is; the
    // tests declare it first, so it is destroyed last.
    return [this] { return now; };
  }
};

TEST(TimeLimit, IsPastOnceTheClockReachesIt) {
  std::ostringstream out;
  std::ostringstream err;
  HandClock clock;
  hostprog::ChildMonitor monitor(ThreeSteps(), out, err, false, seconds(3), Secret, clock.Reader());
  // No phase has been told yet, so the limit already runs from the making of the monitor. A child
  // that never reports is covered too.
  EXPECT_EQ(monitor.Deadline(), clock.now + seconds(3));
  // One millisecond short of 3 s is within the limit, and 3000 ms exactly is past it: the deadline
  // itself counts as late.
  clock.now += milliseconds(2999);
  EXPECT_FALSE(monitor.PastTimeLimit());
  clock.now += milliseconds(1);
  EXPECT_TRUE(monitor.PastTimeLimit());
}

// Only a phase entered in order starts the time limit again; the time
// before it is forgotten, and the clock goes on counting otherwise.
TEST(TimeLimit, CountsFromEachPhaseEnteredInOrder) {
  std::ostringstream out;
  std::ostringstream err;
  HandClock clock;
  hostprog::ChildMonitor monitor(ThreeSteps(), out, err, false, seconds(10), Secret,
                                 clock.Reader());
  Child child;
  // Time passes before the first phase, so that a deadline still counted from the monitor's
  // making, at 10 s, differs from one counted from load, at 14 s.
  clock.now += seconds(4);
  // The flag says whether the deadline moves. Frames come at 4, 5, 6, 7 and 8 s: load sets it to
  // 14 s and step 1 to 15 s, the repeated step 1 and the unknown step 99 leave it there, and step
  // 2 sets it to 18 s.
  const std::pair<const char*, bool> phases[] = {
      {"load", true}, {"step 1", true}, {"step 1", false}, {"step 99", false}, {"step 2", true}};
  for (const auto& [phase, moves] : phases) {
    // Read before the frame is fed, as the value to compare with when the phase must not move it.
    const auto before = monitor.Deadline();
    const std::string frame = child.Bytes(Phase(phase));
    monitor.FromChannel(frame.data(), frame.size());
    EXPECT_EQ(monitor.Deadline(), moves ? clock.now + seconds(10) : before) << phase;
    // Without this second between frames, a deadline wrongly set again would equal the old one and
    // the test could not tell.
    clock.now += seconds(1);
  }
}

// A flood of transcript, of the plug-in's writing or of stray bytes on the
// channel, however fast it comes, is no sign of life: the limit passes.
TEST(TimeLimit, PassesWhateverIsReadMeanwhile) {
  std::ostringstream out;
  std::ostringstream err;
  HandClock clock;
  hostprog::ChildMonitor monitor(ThreeSteps(), out, err, false, seconds(1), Secret, clock.Reader());
  Child child;
  // Entering load sets the limit to run from the clock's start, so the rounds below are the only
  // time that counts.
  const std::string load = child.Bytes(Phase("load"));
  monitor.FromChannel(load.data(), load.size());
  const std::string writing = std::string(1000, 'y') + "\n";
  const std::string stray(1000, 'z');
  int rounds = 0;
  // The bound of 1000 rounds ends the loop even if the limit never passes; the count checked
  // afterwards then fails.
  for (; rounds < 1000 && !monitor.PastTimeLimit(); ++rounds) {
    // Made anew in each round so that it carries the next number. The same bytes sent again would
    // be stray, and real transcript would go untested.
    const std::string line = child.Bytes(Transcript(std::string(1000, 'x') + "\n"));
    monitor.FromChannel(line.data(), line.size());
    monitor.FromChannel(stray.data(), stray.size());
    monitor.FromPlugin(hostprog::PluginStream::Error, writing.data(), writing.size());
    clock.now += milliseconds(10);
  }
  // At 10 ms a round the limit of 1 s is reached after 100 rounds. Fewer would mean it passed
  // early, more that something read had put it off.
  EXPECT_EQ(rounds, 100);
}

// In a validation only the steps done going up count, not a count told again.
TEST(TimeLimit, CountsFromTheLastStepsDoneInAValidation) {
  std::ostringstream out;
  std::ostringstream err;
  HandClock clock;
  hostprog::ChildMonitor monitor(Validation(100), out, err, false, seconds(2), Secret,
                                 clock.Reader());
  Child child;
  const std::string start = child.Bytes(Phase("validate"));
  monitor.FromChannel(start.data(), start.size());
  clock.now += seconds(1);
  const std::string ten = child.Bytes(Progress(10));
  monitor.FromChannel(ten.data(), ten.size());
  // Ten steps are told at 1 s, so the deadline moves from 2 s to 3 s and must stay there.
  const auto afterTen = clock.now + seconds(2);
  EXPECT_EQ(monitor.Deadline(), afterTen);
  for (int again = 0; again < 5; ++again) {
    clock.now += milliseconds(500);
    // A frame with a new number and the old count. It is a proper report of the child's, so the
    // unchanged count is what keeps the deadline still.
    const std::string same = child.Bytes(Progress(10));
    monitor.FromChannel(same.data(), same.size());
  }
  EXPECT_EQ(monitor.Deadline(), afterTen);
  // Five rounds of 500 ms bring the clock to 3.5 s, half a second past the deadline.
  EXPECT_TRUE(monitor.PastTimeLimit());
}

// A line without a line end, however long, is one line: shown cut, and
// counted in bytes.
TEST(PluginWriting, ALineWithoutEndIsCountedInBytes) {
  std::vector<Piece> run = {Phase("load")};
  for (int piece = 0; piece < 1000; ++piece) {
    // A thousand pieces of 65536 bytes without a line end make one line of 65536000 bytes.
    run.push_back({On::Output, std::string(65536, 'x')});
  }
  // Fed whole only, because single bytes would mean more than 65 million calls. The marks of the
  // whole run follow on the same stream, and as they are no part of the plug-in's writing, the
  // count comes out at exactly the bytes sent above.
  const Verdict verdict = Watch(ThreeSteps(), Joined(run, WholeRun()), Exited(0), false);
  EXPECT_EQ(verdict.status, hostprog::Misbehaved);
  // The first 4096 bytes are shown with a note that they are cut. The full size is told apart from
  // this, once as a total for the stream and once in the summary.
  EXPECT_NE(verdict.err.find("\"" + std::string(4096, 'x') + "\", cut at 4096 bytes\n"),
            std::string::npos);
  EXPECT_NE(verdict.err.find("qelhost: the plug-in wrote 65536000 bytes to standard output in all, "
                             "in 1 line longer than 4096 bytes, cut\n"),
            std::string::npos);
  EXPECT_NE(verdict.err.find("it wrote 1 line (65536000 bytes) to standard output"),
            std::string::npos);
}

}  // namespace

namespace {

// Without a terminal, a validation's progress is a line of its own every few
// seconds once the run has lasted that long: none for a short run, and never
// a redrawn line.
TEST(Progress, WithoutATerminalALineEveryFewSeconds) {
  // Lines are due at 5 s and 10 s. A run of 4 s ends before the first, and one of 12 s has both
  // and ends before a third could come at 15 s.
  for (const int lasting : {4, 12}) {
    std::ostringstream out;
    std::ostringstream err;
    HandClock clock;
    hostprog::ChildMonitor monitor(Validation(100000), out, err, false, seconds(30), Secret,
                                   clock.Reader());
    Child child;
    const std::string start = child.Bytes(Phase("validate"));
    monitor.FromChannel(start.data(), start.size());
    for (int second = 1; second <= lasting; ++second) {
      clock.now += seconds(1);
      // An even 1000 steps a second, so the rate shown is 1000 steps/s in both lines, and the
      // counts at 5 s and 10 s are 5000 and 10000.
      const std::string done = child.Bytes(Progress(1000 * second));
      monitor.FromChannel(done.data(), done.size());
    }
    // The monitor is never told of an ending here, so the text holds progress lines and nothing
    // else. Comparing it whole also rules out a line redrawn in between.
    EXPECT_EQ(err.str(), lasting < 5 ? std::string()
                                     : "qelhost: validating, 5000 of 100000 steps done, 1000 "
                                       "steps/s, seed 1\n"
                                       "qelhost: validating, 10000 of 100000 steps done, 1000 "
                                       "steps/s, seed 1\n")
        << lasting << " s";
  }
}

}  // namespace
