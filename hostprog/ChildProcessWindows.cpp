#include <windows.h>

#include <io.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "hostprog/ChildChannel.h"
#include "hostprog/ChildProcess.h"
#include "hostprog/ChildReports.h"

namespace hostprog {
namespace {

using Clock = std::chrono::steady_clock;

// The exit code of a child that qelhost stopped past its time limit.
const UINT StoppedHere = 0x51454c53;

// One argument as the C runtime splits a command line: quoted, with the
// backslashes before a quote doubled.
std::string QuotedArgument(const std::string& argument) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

std::string ErrorText(const char* what) {
  return std::string(what) + ": error " + std::to_string(GetLastError());
}

std::atomic<bool> stopping{false};

// Ctrl-C, Ctrl-Break or the console closing: the wait for the child ends it.
BOOL WINAPI OnControl(DWORD) {
  stopping = true;
  return TRUE;
}

// Passes what can be read now, up to `most` reads, to `take`; closes the pipe
// once nobody can write to it any more.
template <typename Take>
bool ReadAvailable(HANDLE& pipe, int most, const Take& take) {
  bool read = false;
  for (int reads = 0; pipe != nullptr && reads < most; ++reads) {
    DWORD available = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
      CloseHandle(pipe);
      pipe = nullptr;
      break;
    }
    if (available == 0) {
      break;
    }
    char buffer[65536];
    DWORD count = 0;
    if (!ReadFile(pipe, buffer, std::min<DWORD>(available, sizeof buffer), &count, nullptr) ||
        count == 0) {
      CloseHandle(pipe);
      pipe = nullptr;
      break;
    }
    take(buffer, static_cast<std::size_t>(count));
    read = true;
  }
  return read;
}

// An exception that nothing handles ends the child at once with its code,
// without the system's crash dialog or debugger.
LONG WINAPI EndWithExceptionCode(EXCEPTION_POINTERS* exception) {
  TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

// A stack overflow ends it before any other handler needs the little stack
// that is left, which may not be enough for the one above.
LONG WINAPI EndAtStackOverflow(EXCEPTION_POINTERS* exception) {
  if (exception->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
    TerminateProcess(GetCurrentProcess(), EXCEPTION_STACK_OVERFLOW);
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

enum class Ending { ByItself, PastTimeLimit, QelhostStopped };

}  // namespace

bool RunInChild(const std::vector<std::string>& arguments, std::uint64_t memoryLimitMiB, bool,
                const std::vector<std::string>&, ChildMonitor& monitor, ChildRun& run,
                std::string& error) {
  SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE reads[3] = {nullptr, nullptr, nullptr};
  HANDLE writes[3] = {nullptr, nullptr, nullptr};
  for (int pipe = 0; pipe < 3; ++pipe) {
    if (!CreatePipe(&reads[pipe], &writes[pipe], &inheritable, 1 << 16)) {
      error = ErrorText("cannot make the pipes to the child process");
      for (HANDLE handle : {reads[0], reads[1], reads[2], writes[0], writes[1], writes[2]}) {
        if (handle != nullptr) {
          CloseHandle(handle);
        }
      }
      return false;
    }
    SetHandleInformation(reads[pipe], HANDLE_FLAG_INHERIT, 0);
  }
  HANDLE& channelRead = reads[0];
  HANDLE& outputRead = reads[1];
  HANDLE& errorRead = reads[2];
  HANDLE nothing = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inheritable, OPEN_EXISTING, 0, nullptr);
  // Whatever runs in the job ends when qelhost's handle to it closes, however
  // qelhost ends.
  HANDLE job = CreateJobObjectA(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (memoryLimitMiB > 0) {
    limits.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    limits.ProcessMemoryLimit = static_cast<SIZE_T>(memoryLimitMiB) << 20;
  }
  const bool jobMade =
      job != nullptr &&
      SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);

  char program[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
  std::string commandLine = QuotedArgument(std::string(program, length));
  for (const std::string& argument : arguments) {
    commandLine += " " + QuotedArgument(argument);
  }
  SetEnvironmentVariableA(
      channel::Variable,
      channel::VariableValue(reinterpret_cast<std::uintptr_t>(writes[0]), monitor.Secret())
          .c_str());
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing;
  startup.hStdOutput = writes[1];
  startup.hStdError = writes[2];
  PROCESS_INFORMATION child = {};
  // A group of its own, as on Linux: a Ctrl-C at the console is qelhost's to
  // handle, not the child's to die of.
  const BOOL started = jobMade && CreateProcessA(program, commandLine.data(), nullptr, nullptr,
                                                 TRUE, CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP,
                                                 nullptr, nullptr, &startup, &child);
  const DWORD startError = GetLastError();
  SetEnvironmentVariableA(channel::Variable, nullptr);
  for (HANDLE handle : {writes[0], writes[1], writes[2], nothing}) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
      CloseHandle(handle);
    }
  }
  const bool inJob = started && AssignProcessToJobObject(job, child.hProcess);
  if (!inJob) {
    SetLastError(jobMade ? startError : GetLastError());
    error = ErrorText(!jobMade  ? "cannot make a job for the child process"
                      : started ? "cannot put the child process in its job"
                                : "cannot start the child process");
    if (started) {
      TerminateProcess(child.hProcess, StoppedHere);
      CloseHandle(child.hThread);
      CloseHandle(child.hProcess);
    }
    for (HANDLE handle : reads) {
      CloseHandle(handle);
    }
    if (job != nullptr) {
      CloseHandle(job);
    }
    return false;
  }
  ResumeThread(child.hThread);
  CloseHandle(child.hThread);
  SetConsoleCtrlHandler(OnControl, TRUE);

  const int mostReads = 16;
  auto fromOutput = [&](const char* data, std::size_t size) {
    monitor.FromPlugin(PluginStream::Output, data, size);
  };
  auto fromError = [&](const char* data, std::size_t size) {
    monitor.FromPlugin(PluginStream::Error, data, size);
  };
  auto fromChannel = [&](const char* data, std::size_t size) { monitor.FromChannel(data, size); };

  // By the clock, however much the child writes meanwhile.
  Ending ending = Ending::ByItself;
  for (;;) {
    // Anonymous pipes cannot be waited on: they are looked at between short waits.
    const bool readChannel = ReadAvailable(channelRead, mostReads, fromChannel);
    const bool readOutput = ReadAvailable(outputRead, mostReads, fromOutput);
    const bool readError = ReadAvailable(errorRead, mostReads, fromError);
    const bool read = readChannel || readOutput || readError;
    if (stopping) {
      ending = Ending::QelhostStopped;
      break;
    }
    if (WaitForSingleObject(child.hProcess, 0) == WAIT_OBJECT_0) {
      break;
    }
    if (monitor.PastTimeLimit()) {
      ending = Ending::PastTimeLimit;
      break;
    }
    if (!read) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(monitor.Deadline() - Clock::now()).count();
      WaitForSingleObject(child.hProcess, static_cast<DWORD>(std::clamp<long long>(left, 0, 10)));
    }
  }

  // What the plug-in started and left running when the child ended on its own.
  std::size_t leftRunning = 0;
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
  if (ending == Ending::ByItself &&
      QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting,
                                sizeof accounting, nullptr)) {
    leftRunning = accounting.ActiveProcesses;
  }
  // The job goes whole: what the plug-in started with it. qelhost waits no
  // longer than the time limit for the system to end it.
  const bool terminated = TerminateJobObject(job, StoppedHere) != 0;
  const std::string terminateError = terminated ? "" : ErrorText("cannot end the plug-in's job");
  const auto most = std::chrono::duration_cast<std::chrono::milliseconds>(monitor.TimeLimit());
  const bool ended =
      WaitForSingleObject(child.hProcess, static_cast<DWORD>(most.count())) == WAIT_OBJECT_0;
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hProcess);
  CloseHandle(job);
  SetConsoleCtrlHandler(OnControl, FALSE);
  const int allReads = 1024;
  ReadAvailable(channelRead, allReads, fromChannel);
  ReadAvailable(outputRead, allReads, fromOutput);
  ReadAvailable(errorRead, allReads, fromError);
  for (HANDLE handle : reads) {
    if (handle != nullptr) {
      CloseHandle(handle);
    }
  }
  if (!terminateError.empty()) {
    monitor.QelhostProblem(terminateError);
  }
  if (!ended) {
    monitor.QelhostProblem("the plug-in's process did not end within " +
                           std::to_string(monitor.TimeLimit().count()) + " s of being killed");
  }
  monitor.LeftRunning(leftRunning);

  if (ending == Ending::QelhostStopped) {
    monitor.Stopped("Ctrl-C");
    run.status = 130;
  } else if (!ended || (ending == Ending::PastTimeLimit && code == StoppedHere)) {
    run.status = monitor.TimedOut();
  } else {
    ChildEnding childEnding;
    childEnding.exited = code < 0xC0000000u;
    childEnding.exitStatus = static_cast<int>(code);
    if (childEnding.exited) {
      childEnding.text = "exit status " + std::to_string(code);
    } else {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08lx", static_cast<unsigned long>(code));
      childEnding.text = std::string("exception ") + hex;
    }
    run.status = monitor.Ended(childEnding);
  }
  return true;
}

void EndBySignal(int signal) { std::_Exit(128 + signal); }

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

namespace child {
namespace {
HANDLE channelHandle = INVALID_HANDLE_VALUE;

bool WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}
}  // namespace

bool OpenChannel(std::string& secret) {
  char* const value = std::getenv(channel::Variable);
  if (value == nullptr) {
    return false;
  }
  std::uint64_t number = 0;
  const bool named = channel::ReadVariableValue(value, number, secret);
  // Gone before the plug-in is loaded: from the C runtime's copy of the
  // environment, in place first, and from the system's.
  std::fill(value, value + std::strlen(value), '0');
  _putenv((std::string(channel::Variable) + "=").c_str());
  SetEnvironmentVariableA(channel::Variable, nullptr);
  const HANDLE handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(number));
  DWORD flags = 0;
  if (!named || !GetHandleInformation(handle, &flags)) {
    return false;
  }
  channelHandle = handle;
  // Not for the programs a plug-in may start.
  SetHandleInformation(channelHandle, HANDLE_FLAG_INHERIT, 0);
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(EndWithExceptionCode);
  AddVectoredExceptionHandler(1, EndAtStackOverflow);
  return true;
}

bool Write(std::string_view frames) { return WriteAll(channelHandle, frames); }

// The child has no handle to its job: what the plug-in left is found when
// the run ends.
LeftOver EndLeftRunning() { return {}; }

void MarkStandardStreams(std::string_view mark) {
  WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), mark);
  WriteAll(GetStdHandle(STD_ERROR_HANDLE), mark);
}

}  // namespace child
}  // namespace hostprog
