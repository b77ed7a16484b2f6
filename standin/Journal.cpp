/*
 * Holds the journal's lines and the nesting depth that decides which host calls are written to it.
 * A HostCall raises the depth for its lifetime and is journaled only if it found the depth at 0
 * while recording was on; CallOut puts the depth back to 0 while plug-in code runs. Lines stand in
 * the order in which Record is called, not in which operations began.
 */
#include "standin/Journal.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "standin/ObjectRegistry.h"
#include "standin/Violations.h"
#include "standin/internal/HostCall.h"

namespace standin {
namespace {

// `depth` is kept up while recording is off too, so Start may come at any moment without upsetting
// the nesting.
struct JournalState {
  bool recording = false;
  int depth = 0;
  std::vector<std::string> lines;
};

JournalState& State() {
  static JournalState state;
  return state;
}

std::string Join(std::initializer_list<std::string> arguments) {
  std::string joined;
  for (const std::string& argument : arguments) {
    if (!joined.empty()) {
      joined += ", ";
    }
    joined += argument;
  }
  return joined;
}

// An empty result leaves out the arrow, so a call without a result ends at its closing bracket.
void Append(std::string line, const std::string& result) {
  if (!result.empty()) {
    line += " -> ";
    line += result;
  }
  State().lines.push_back(std::move(line));
}

}  // namespace

void Journal::Start() {
  State().lines.clear();
  State().recording = true;
}

void Journal::Stop() { State().recording = false; }

bool Journal::IsRecording() { return State().recording; }

// Leaves an empty vector behind and does not touch `recording`, so later calls go on being added.
std::vector<std::string> Journal::Take() { return std::exchange(State().lines, {}); }

// The increment must stand left of &&: the other way round it would be skipped while not
// recording, and the destructor would take the depth below 0.
HostCall::HostCall() noexcept : journaled_(State().depth++ == 0 && State().recording) {}

HostCall::~HostCall() { --State().depth; }

void HostCall::Record(const void* object, const char* operation,
                      std::initializer_list<std::string> arguments,
                      const std::string& result) const {
  if (!journaled_) {
    return;
  }
  Append(Describe(object) + "." + operation + "(" + Join(arguments) + ")", result);
}

void HostCall::RecordFree(const char* operation, std::initializer_list<std::string> arguments,
                          const std::string& result) const {
  if (!journaled_) {
    return;
  }
  Append(std::string(operation) + "(" + Join(arguments) + ")", result);
}

// With depth 1 inside an operation, 1 is saved and 0 set; the plug-in's next host call finds 0 and
// is journaled, and the destructor puts 1 back. CallOuts therefore have to end in reverse order,
// as scoped objects do.
CallOut::CallOut() noexcept : savedDepth_(std::exchange(State().depth, 0)) {}

CallOut::~CallOut() { State().depth = savedDepth_; }

std::string Quote(const char* text) {
  return text == nullptr ? std::string("null") : "\"" + std::string(text) + "\"";
}

std::string StatusText(long status) {
  // Where long has 64 bits, a negative status is sign-extended: -2147467259 becomes
  // 0xffffffff80004005, and the mask leaves 0x80004005, the E_FAIL case.
  switch (static_cast<unsigned long>(status) & 0xffffffffUL) {
    case 0x0UL:
      return "S_OK";
    case 0x1UL:
      return "S_FALSE";
    case 0x80004005UL:
      return "E_FAIL";
    case 0x80004001UL:
      return "E_NOTIMPL";
    case 0x80004002UL:
      return "E_NOINTERFACE";
    case 0x80004003UL:
      return "E_POINTER";
    default: {
      // The text needs 11 characters at most: "0x", eight digits and the final null.
      char text[16];
      std::snprintf(text, sizeof text, "0x%08lx",
                    static_cast<unsigned long>(status) & 0xffffffffUL);
      return text;
    }
  }
}

// A null `failure` stands for one with no text to give. Building the report allocates memory and
// may throw in turn, hence the handler around it.
void ReportInternalFailure(const std::exception* failure) {
  try {
    Violations::Report(std::string("the stand-in host failed: ") +
                       (failure == nullptr ? "unknown failure" : failure->what()));
  } catch (...) {
    // Not even a report fits: nothing the run says can be trusted any more.
    std::fputs("qelhost: the stand-in host ran out of memory\n", stderr);
    std::abort();
  }
}

}  // namespace standin
