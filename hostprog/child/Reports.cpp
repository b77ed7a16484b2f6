#include "hostprog/child/Reports.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <new>
#include <optional>
#include <streambuf>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "hostprog/Options.h"
#include "hostprog/child/Channel.h"

namespace hostprog::child {
namespace {

// A write no longer than this reaches a pipe whole (POSIX's PIPE_BUF at the
// least), so that a plug-in writing on the channel at the same time can never
// cut into one of the child's frames.
const std::size_t WholeWrite = 4096;

bool opened = false;
std::optional<channel::Framer> frames;
std::optional<channel::Framer> marks;
// The phase last told, for the mark of a channel that closed after it.
std::string toldPhase;

// The channel's frames are numbered in the order they are written, from the
// main thread and from the one that tells a validation's steps: both frame
// and write under this lock. Never destroyed, for that thread.
std::mutex& ChannelLock() {
  static std::mutex* const lock = new std::mutex;
  return *lock;
}

// The plug-in closed the channel (or put something else in its place): what
// the run says no longer reaches qelhost. The marks in the standard streams
// say so, with the phase last told, and the run ends here.
[[noreturn]] void ChannelLost() {
  std::fflush(nullptr);
  MarkStandardStreams(marks->Next(channel::Kind::Closed, toldPhase));
  std::_Exit(Misbehaved);
}

// With the lock held: the messages as frames, in as few writes as keep each whole.
void Send(std::initializer_list<std::pair<channel::Kind, std::string_view>> messages) {
  std::string batch;
  for (const auto& [kind, payload] : messages) {
    std::string frame = frames->Next(kind, payload);
    if (!batch.empty() && batch.size() + frame.size() > WholeWrite) {
      if (!Write(batch)) {
        ChannelLost();
      }
      batch.clear();
    }
    batch += frame;
  }
  if (!batch.empty() && !Write(batch)) {
    ChannelLost();
  }
}

// A stream buffer whose text goes to the parent as frames of one kind, each
// of them one whole write.
class FramedOutput : public std::streambuf {
 public:
  explicit FramedOutput(channel::Kind kind) : kind_(kind) {
    setp(buffer_, buffer_ + sizeof buffer_);
  }
  FramedOutput(const FramedOutput&) = delete;
  FramedOutput& operator=(const FramedOutput&) = delete;

  channel::Kind Kind() const { return kind_; }
  // What is held, taken.
  std::string_view Take() {
    const std::size_t count = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_, buffer_ + sizeof buffer_);
    return std::string_view(buffer_, count);
  }

 protected:
  int_type overflow(int_type c) override {
    sync();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override {
    if (opened && pptr() != pbase()) {
      std::lock_guard<std::mutex> lock(ChannelLock());
      Send({{kind_, Take()}});
    }
    return 0;
  }

 private:
  channel::Kind kind_;
  char buffer_[WholeWrite - channel::HeaderSize];
};

FramedOutput outputBuffer(channel::Kind::Output);
FramedOutput errorBuffer(channel::Kind::Error);
std::ostream output(&outputBuffer);
std::ostream errors(&errorBuffer);

void Report(channel::Kind kind, const std::string& payload) {
  if (!opened) {
    return;
  }
  const bool phaseEnds = kind == channel::Kind::Phase || kind == channel::Kind::Finished;
  // What the phase ending left running, ended and told before the next one.
  const LeftOver leftOver = phaseEnds ? EndLeftRunning() : LeftOver{};
  const std::uint64_t left = leftOver.ended;
  std::lock_guard<std::mutex> lock(ChannelLock());
  if (phaseEnds) {
    // What the plug-in left in the C streams' buffers is its writing in the
    // phase now ending; the mark after it tells the parent where that ends.
    std::fflush(nullptr);
    MarkStandardStreams(marks->Next(kind, payload));
  }
  // What qelhost wrote before, then the report.
  const std::string_view text = outputBuffer.Take();
  const std::string_view complaints = errorBuffer.Take();
  if (!leftOver.unchecked.empty()) {
    Send({{channel::Kind::Unchecked, leftOver.unchecked}});
  }
  if (left > 0) {
    for (const auto& [held, taken] :
         {std::pair{outputBuffer.Kind(), text}, std::pair{errorBuffer.Kind(), complaints}}) {
      if (!taken.empty()) {
        Send({{held, taken}});
      }
    }
    Send({{channel::Kind::LeftRunning, std::to_string(left)}, {kind, payload}});
  } else if (text.empty() && complaints.empty()) {
    Send({{kind, payload}});
  } else if (complaints.empty()) {
    Send({{outputBuffer.Kind(), text}, {kind, payload}});
  } else {
    Send({{outputBuffer.Kind(), text}, {errorBuffer.Kind(), complaints}, {kind, payload}});
  }
  if (kind == channel::Kind::Phase) {
    toldPhase = payload;
  }
}

// A validation's steps: stored by the run after each step, and told by a
// thread of their own whenever they moved on since, a few times a second.
// The run pays one store a step; a run stuck in a step has its count told
// within a moment, whatever the plug-in does in it.
std::atomic<std::uint64_t> stepsDone{0};
std::uint64_t stepsTold = 0;
bool runFinished = false;

void TellSteps() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::lock_guard<std::mutex> lock(ChannelLock());
    if (runFinished) {
      return;
    }
    const std::uint64_t done = stepsDone.load(std::memory_order_relaxed);
    if (done != stepsTold) {
      stepsTold = done;
      Send({{channel::Kind::Progress, std::to_string(done)}});
    }
  }
}

// Called by operator new when an allocation fails: told once, then the
// failure goes on as it would have (std::bad_alloc). An allocation that
// fails while the channel is being written, under its lock, is not told.
void OnAllocationFailure() {
  std::set_new_handler(nullptr);
  std::unique_lock<std::mutex> lock(ChannelLock(), std::try_to_lock);
  if (lock.owns_lock()) {
    Send({{channel::Kind::OutOfMemory, ""}});
  }
  throw std::bad_alloc();
}

}  // namespace

bool Start() {
  if (!opened) {
    std::string secret;
    if (OpenChannel(secret)) {
      frames.emplace(secret);
      marks.emplace(secret);
      opened = true;
      std::set_new_handler(OnAllocationFailure);
    }
  }
  return opened;
}

std::ostream& Output() { return output; }
std::ostream& Errors() { return errors; }

void ReportLoading() { Report(channel::Kind::Phase, "load"); }
void ReportStep(int number) { Report(channel::Kind::Phase, "step " + std::to_string(number)); }
void ReportTeardown() { Report(channel::Kind::Phase, "teardown"); }
void ReportValidation() { Report(channel::Kind::Phase, "validate"); }

void ReportProgress(std::uint64_t done, std::uint64_t total) {
  if (!opened) {
    return;
  }
  stepsDone.store(done, std::memory_order_relaxed);
  enum class Telling { NotYet, ByThread, Here };
  static Telling telling = Telling::NotYet;
  if (telling == Telling::NotYet) {
    try {
      std::thread(TellSteps).detach();
      telling = Telling::ByThread;
    } catch (const std::system_error&) {
      // No thread to be had: told from here, a few times a second.
      telling = Telling::Here;
    }
  }
  using Clock = std::chrono::steady_clock;
  static Clock::time_point toldAt;
  const bool now = done == total || (telling == Telling::Here &&
                                     Clock::now() - toldAt >= std::chrono::milliseconds(100));
  if (now) {
    // The last one at once: that every step is done.
    std::lock_guard<std::mutex> lock(ChannelLock());
    toldAt = Clock::now();
    stepsTold = done;
    Send({{channel::Kind::Progress, std::to_string(done)}});
  }
}

void ReportShortening(int runs) { Report(channel::Kind::Shortening, std::to_string(runs)); }

void ReportFinished(int status) {
  {
    std::lock_guard<std::mutex> lock(ChannelLock());
    runFinished = true;
  }
  Report(channel::Kind::Finished, std::to_string(status));
}

}  // namespace hostprog::child
