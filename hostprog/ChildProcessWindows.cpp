#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "hostprog/ChildProcess.h"

namespace hostprog {
namespace {

// The child's end of the phase pipe, as a handle value.
const char* const ChannelVariable = "QELHOST_PHASE_CHANNEL";
const char* const FinishedLine = "finished";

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

// The last complete line the child wrote.
std::string ReadLastLine(HANDLE pipe) {
  std::string pending;
  std::string last;
  char buffer[4096];
  DWORD count = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &count, nullptr) && count > 0) {
    pending.append(buffer, count);
    for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      last = pending.substr(0, end);
      pending.erase(0, end + 1);
    }
  }
  return last;
}

// An exception that nothing handles ends the child at once with its code,
// without the system's crash dialog or debugger.
LONG WINAPI EndWithExceptionCode(EXCEPTION_POINTERS* exception) {
  TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

// In a child, the pipe to the parent; opened, and the child guarded, on first use.
HANDLE Channel() {
  static const HANDLE handle = [] {
    const char* value = std::getenv(ChannelVariable);
    if (value == nullptr) {
      return INVALID_HANDLE_VALUE;
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(EndWithExceptionCode);
    return reinterpret_cast<HANDLE>(std::strtoull(value, nullptr, 10));
  }();
  return handle;
}

}  // namespace

bool RunInChild(const std::vector<std::string>& arguments, ChildOutcome& outcome,
                std::string& error) {
  SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
    error = ErrorText("cannot make a pipe to the child process");
    return false;
  }
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  char program[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
  std::string commandLine = QuotedArgument(std::string(program, length)) + " --in-process";
  for (const std::string& argument : arguments) {
    commandLine += " " + QuotedArgument(argument);
  }
  SetEnvironmentVariableA(ChannelVariable,
                          std::to_string(reinterpret_cast<std::uintptr_t>(writeEnd)).c_str());

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  PROCESS_INFORMATION child = {};
  const BOOL started = CreateProcessA(program, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &child);
  CloseHandle(writeEnd);
  if (!started) {
    error = ErrorText("cannot start the child process");
    CloseHandle(readEnd);
    return false;
  }
  CloseHandle(child.hThread);
  const std::string last = ReadLastLine(readEnd);
  CloseHandle(readEnd);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hProcess);

  outcome.finished = last == FinishedLine;
  outcome.phase = last.empty() ? StartingPhase : last;
  outcome.exitStatus = static_cast<int>(code);
  if (code >= 0xC0000000u) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lx", static_cast<unsigned long>(code));
    outcome.ending = std::string("exception ") + hex;
  } else {
    outcome.ending = "exit status " + std::to_string(code) + " before it finished";
  }
  return true;
}

void ReportPhase(const std::string& phase) {
  if (Channel() == INVALID_HANDLE_VALUE) {
    return;
  }
  const std::string line = phase + "\n";
  DWORD written = 0;
  WriteFile(Channel(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

void ReportFinished() { ReportPhase(FinishedLine); }

}  // namespace hostprog
