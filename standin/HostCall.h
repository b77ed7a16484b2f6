// Marks one host operation for the journal: in the framework, and in the
// components a host program adds to it.
//
// Only the outermost operation is journaled, so that what the framework does
// on its own behalf inside an operation stays out of the journal.
#pragma once

#include <initializer_list>
#include <string>

#include "QELHostApi.h"

namespace standin {

class QEL_HOST_API HostCall {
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

QEL_HOST_API std::string Quote(const char* text);
// "S_OK", "E_FAIL" and the other named codes, else the value in hex.
QEL_HOST_API std::string StatusText(long status);

}  // namespace standin
