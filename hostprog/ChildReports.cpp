#include "hostprog/ChildReports.h"

#include <chrono>
#include <cstdio>
#include <streambuf>
#include <string>

#include "hostprog/ChildChannel.h"

namespace hostprog::child {
namespace {

bool opened = false;

// A stream buffer whose text goes to the parent as frames of one kind.
class FramedOutput : public std::streambuf {
 public:
  explicit FramedOutput(channel::Kind kind) : kind_(kind) {
    setp(buffer_, buffer_ + sizeof buffer_);
  }
  FramedOutput(const FramedOutput&) = delete;
  FramedOutput& operator=(const FramedOutput&) = delete;

  // What is held, as a frame; nothing when nothing is.
  std::string Take() {
    const std::size_t count = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_, buffer_ + sizeof buffer_);
    return count == 0 ? std::string() : channel::Frame(kind_, std::string_view(buffer_, count));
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
    const std::string frame = Take();
    if (opened && !frame.empty()) {
      Write(frame);
    }
    return 0;
  }

 private:
  channel::Kind kind_;
  char buffer_[16384];
};

FramedOutput outputBuffer(channel::Kind::Output);
FramedOutput errorBuffer(channel::Kind::Error);
std::ostream output(&outputBuffer);
std::ostream errors(&errorBuffer);

void Report(channel::Kind kind, const std::string& payload) {
  if (!opened) {
    return;
  }
  const std::string frame = channel::Frame(kind, payload);
  if (kind == channel::Kind::Phase || kind == channel::Kind::Finished) {
    // What the plug-in left in the C streams' buffers is its writing in the
    // phase now ending; the mark after it tells the parent where that ends.
    std::fflush(nullptr);
    MarkStandardStreams(frame);
  }
  // What qelhost wrote before, with the report, in one write.
  Write(outputBuffer.Take() + errorBuffer.Take() + frame);
}

}  // namespace

bool Start() {
  opened = opened || OpenChannel();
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
  using Clock = std::chrono::steady_clock;
  static Clock::time_point last;
  const Clock::time_point now = Clock::now();
  // A few signs of life a second are enough; the last one tells that all were done.
  if (done == total || now - last >= std::chrono::milliseconds(100)) {
    last = now;
    Report(channel::Kind::Progress, std::to_string(done));
  }
}

void ReportShortening(int runs) { Report(channel::Kind::Shortening, std::to_string(runs)); }

void ReportFinished(int status) { Report(channel::Kind::Finished, std::to_string(status)); }

}  // namespace hostprog::child
