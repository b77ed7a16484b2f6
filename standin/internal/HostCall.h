// Marks one host operation for the journal (stand-in-internal).
//
// Only the outermost operation is journaled, so that what the host does on
// its own behalf inside an operation, calls back into the framework's ABI
// included, stays out of the journal.
#pragma once

#include <exception>
#include <initializer_list>
#include <string>

namespace standin {

class HostCall {
 public:
  HostCall() noexcept;
  HostCall(const HostCall&) = delete;
  HostCall& operator=(const HostCall&) = delete;
  ~HostCall();

  bool Journaled() const noexcept { return journaled_; }

  // "object.operation(arguments) -> result"; result may be empty.
  void Record(const void* object, const char* operation,
              std::initializer_list<std::string> arguments,
              const std::string& result = std::string()) const;
  // "operation(arguments) -> result", for static and free functions.
  void RecordFree(const char* operation, std::initializer_list<std::string> arguments,
                  const std::string& result = std::string()) const;

 private:
  bool journaled_;
};

// Runs a call back into plug-in code as if from outside, so that the calls it
// makes are journaled even while a host operation is under way.
class CallOut {
 public:
  CallOut() noexcept;
  CallOut(const CallOut&) = delete;
  CallOut& operator=(const CallOut&) = delete;
  ~CallOut();

 private:
  int savedDepth_;
};

std::string Quote(const char* text);
// "S_OK", "E_FAIL" and the other named codes, else the value in hex.
std::string StatusText(long status);

// What the stand-in's own failure (no memory for its books) becomes at its C
// interface, which no exception may cross: a report, and `fallback`.
void ReportInternalFailure(const std::exception* failure);
template <typename Result, typename Body>
Result Guarded(Result fallback, Body body) noexcept {
  try {
    return body();
  } catch (const std::exception& failure) {
    ReportInternalFailure(&failure);
  } catch (...) {
    ReportInternalFailure(nullptr);
  }
  return fallback;
}
template <typename Body>
void Guarded(Body body) noexcept {
  try {
    body();
  } catch (const std::exception& failure) {
    ReportInternalFailure(&failure);
  } catch (...) {
    ReportInternalFailure(nullptr);
  }
}

}  // namespace standin
