#include <windows.h>

#include <io.h>
#include <sddl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "hostprog/child/Channel.h"
#include "hostprog/child/ChildProcess.h"
#include "hostprog/child/Reports.h"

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

// The processes of the job but `child`, each opened by its id and ended
// only once the system says it is in the job: an id may be another
// process's by the time it is opened. How many; `problem` set when the job
// could not be read.
std::uint64_t EndOthersInJob(HANDLE job, DWORD child, std::string& problem) {
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
  if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting,
                                 sizeof accounting, nullptr)) {
    problem = ErrorText("qelhost could not query the child's job");
    return 0;
  }
  // Only the child, the case of every plug-in that behaves: one call.
  if (accounting.ActiveProcesses <= 1) {
    return 0;
  }
  struct {
    JOBOBJECT_BASIC_PROCESS_ID_LIST list;
    ULONG_PTR more[1023];
  } ids = {};
  ids.list.NumberOfAssignedProcesses = 1024;
  std::uint64_t ended = 0;
  for (int round = 0; round < 100; ++round) {
    if (!QueryInformationJobObject(job, JobObjectBasicProcessIdList, &ids, sizeof ids, nullptr)) {
      problem = ErrorText("qelhost could not list the child's job");
      break;
    }
    bool any = false;
    for (DWORD index = 0; index < ids.list.NumberOfProcessIdsInList; ++index) {
      const DWORD id = static_cast<DWORD>(ids.list.ProcessIdList[index]);
      if (id == child) {
        continue;
      }
      HANDLE process = OpenProcess(
          PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id);
      if (process == nullptr) {
        continue;
      }
      BOOL inJob = FALSE;
      if (IsProcessInJob(process, job, &inJob) && inJob &&
          WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process, StoppedHere);
        WaitForSingleObject(process, 1000);
        ++ended;
        any = true;
      }
      CloseHandle(process);
    }
    if (!any) {
      break;
    }
  }
  return ended;
}

// qelhost's own process object opens for nobody but to wait on it and ask
// its name and exit code: not to end, suspend, read or write it, nor to take
// its handles, nor, for its owner, to change that, where the system checks
// (an administrator's debug privilege passes regardless; Wine checks none).
void CloseQelhostsProcess() {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, to everyone and to the
  // owner, whose implicit rights (READ_CONTROL, WRITE_DAC) this takes away.
  if (ConvertStringSecurityDescriptorToSecurityDescriptorA(
          "D:P(A;;0x101000;;;WD)(A;;0x101000;;;OW)", SDDL_REVISION_1, &descriptor, nullptr)) {
    SetKernelObjectSecurity(GetCurrentProcess(), DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
  }
}

// The attribute list that gives the child these handles and no other of
// qelhost's inheritable ones; null where the system has none.
LPPROC_THREAD_ATTRIBUTE_LIST InheritedOnly(HANDLE* handles, std::size_t count) {
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  auto* list = static_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(HeapAlloc(GetProcessHeap(), 0, size));
  if (list == nullptr) {
    return nullptr;
  }
  if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) {
    HeapFree(GetProcessHeap(), 0, list);
    return nullptr;
  }
  if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                 count * sizeof(HANDLE), nullptr, nullptr)) {
    DeleteProcThreadAttributeList(list);
    HeapFree(GetProcessHeap(), 0, list);
    return nullptr;
  }
  return list;
}

void FreeAttributes(LPPROC_THREAD_ATTRIBUTE_LIST list) {
  if (list != nullptr) {
    DeleteProcThreadAttributeList(list);
    HeapFree(GetProcessHeap(), 0, list);
  }
}

// The child as launched: its process in its job, and qelhost's ends of its pipes.
struct LaunchedChild {
  HANDLE process = nullptr;
  DWORD id = 0;
  HANDLE job = nullptr;
  HANDLE channelRead = nullptr;
  HANDLE outputRead = nullptr;
  HANDLE errorRead = nullptr;

  bool ReadChannel(ChildMonitor& monitor, int most) {
    return ReadAvailable(channelRead, most, [&](const char* data, std::size_t size) {
      monitor.FromChannel(data, size);
    });
  }
  bool ReadOutput(ChildMonitor& monitor, int most) {
    return ReadAvailable(outputRead, most, [&](const char* data, std::size_t size) {
      monitor.FromPlugin(PluginStream::Output, data, size);
    });
  }
  bool ReadError(ChildMonitor& monitor, int most) {
    return ReadAvailable(errorRead, most, [&](const char* data, std::size_t size) {
      monitor.FromPlugin(PluginStream::Error, data, size);
    });
  }
};

// Reads of a pipe between two looks at the rest.
const int MostReads = 16;

// Starts the child, suspended until it is in a job of its own; false, with
// the reason, when it could not be.
bool Launch(const std::vector<std::string>& arguments, std::uint64_t memoryLimitMiB,
            const std::string& secret, LaunchedChild& launched, std::string& error) {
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
      channel::VariableValue(reinterpret_cast<std::uintptr_t>(writes[0]), secret).c_str());
  STARTUPINFOEXA startup = {};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = nothing;
  startup.StartupInfo.hStdOutput = writes[1];
  startup.StartupInfo.hStdError = writes[2];
  // Its standard handles and the channel, and nothing else qelhost's caller
  // left inheritable.
  HANDLE inherited[] = {nothing, writes[1], writes[2], writes[0]};
  startup.lpAttributeList = InheritedOnly(inherited, std::size(inherited));
  PROCESS_INFORMATION child = {};
  // A group of its own, as on Linux: a Ctrl-C at the console is qelhost's to
  // handle, not the child's to die of.
  const DWORD creation = CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP |
                         (startup.lpAttributeList != nullptr ? EXTENDED_STARTUPINFO_PRESENT : 0);
  const BOOL started = jobMade && startup.lpAttributeList != nullptr &&
                       CreateProcessA(program, commandLine.data(), nullptr, nullptr, TRUE, creation,
                                      nullptr, nullptr, &startup.StartupInfo, &child);
  const DWORD startError = GetLastError();
  FreeAttributes(startup.lpAttributeList);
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
  CloseQelhostsProcess();
  ResumeThread(child.hThread);
  CloseHandle(child.hThread);
  SetConsoleCtrlHandler(OnControl, TRUE);
  launched.process = child.hProcess;
  launched.id = child.dwProcessId;
  launched.job = job;
  launched.channelRead = reads[0];
  launched.outputRead = reads[1];
  launched.errorRead = reads[2];
  return true;
}

// Watches the child until it ends, the time limit passes or qelhost is stopped.
Ending Watch(LaunchedChild& launched, ChildMonitor& monitor) {
  // By the clock, however much the child writes meanwhile.
  Ending ending = Ending::ByItself;
  for (;;) {
    // Anonymous pipes cannot be waited on: they are looked at between short waits.
    const std::size_t phaseBefore = monitor.PhaseNumber();
    const bool readChannel = launched.ReadChannel(monitor, MostReads);
    if (monitor.PhaseNumber() != phaseBefore) {
      // What the phase just ended left running, ended and said with it.
      std::string problem;
      const std::uint64_t left = EndOthersInJob(launched.job, launched.id, problem);
      monitor.LeftRunningWhenPhaseEnded(left, problem);
    }
    const bool readOutput = launched.ReadOutput(monitor, MostReads);
    const bool readError = launched.ReadError(monitor, MostReads);
    const bool read = readChannel || readOutput || readError;
    if (stopping) {
      ending = Ending::QelhostStopped;
      break;
    }
    if (WaitForSingleObject(launched.process, 0) == WAIT_OBJECT_0) {
      break;
    }
    if (monitor.PastTimeLimit()) {
      ending = Ending::PastTimeLimit;
      break;
    }
    if (!read) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(monitor.Deadline() - Clock::now()).count();
      WaitForSingleObject(launched.process, static_cast<DWORD>(std::clamp<long long>(left, 0, 10)));
    }
  }
  return ending;
}

// Ends the job and everything in it, reads what is left and gives the
// monitor the run's ending; qelhost's exit status in `run`.
void TearDown(LaunchedChild& launched, Ending ending, ChildMonitor& monitor, ChildRun& run) {
  // What the plug-in started and left running when the child ended on its own.
  std::size_t leftRunning = 0;
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
  if (ending == Ending::ByItself &&
      QueryInformationJobObject(launched.job, JobObjectBasicAccountingInformation, &accounting,
                                sizeof accounting, nullptr)) {
    leftRunning = accounting.ActiveProcesses;
  }
  // The job goes whole: what the plug-in started with it. qelhost waits no
  // longer than the time limit for the system to end it.
  const bool terminated = TerminateJobObject(launched.job, StoppedHere) != 0;
  const std::string terminateError = terminated ? "" : ErrorText("cannot end the plug-in's job");
  const auto most = std::chrono::duration_cast<std::chrono::milliseconds>(monitor.TimeLimit());
  const bool ended =
      WaitForSingleObject(launched.process, static_cast<DWORD>(most.count())) == WAIT_OBJECT_0;
  DWORD code = 0;
  GetExitCodeProcess(launched.process, &code);
  CloseHandle(launched.process);
  CloseHandle(launched.job);
  SetConsoleCtrlHandler(OnControl, FALSE);
  const int allReads = 1024;
  launched.ReadChannel(monitor, allReads);
  launched.ReadOutput(monitor, allReads);
  launched.ReadError(monitor, allReads);
  for (HANDLE handle : {launched.channelRead, launched.outputRead, launched.errorRead}) {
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
}

}  // namespace

bool RunInChild(const std::vector<std::string>& arguments, std::uint64_t memoryLimitMiB, bool,
                const std::vector<std::string>&, ChildMonitor& monitor, ChildRun& run,
                std::string& error) {
  LaunchedChild launched;
  if (!Launch(arguments, memoryLimitMiB, monitor.Secret(), launched, error)) {
    return false;
  }
  const Ending ending = Watch(launched, monitor);
  TearDown(launched, ending, monitor, run);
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

// A child holds no handle to its job, which would keep the job, and so
// itself, alive once qelhost is gone: qelhost looks at the job when a phase
// ends.
LeftOver EndLeftRunning() { return {}; }

void MarkStandardStreams(std::string_view mark) {
  WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), mark);
  WriteAll(GetStdHandle(STD_ERROR_HANDLE), mark);
}

}  // namespace child
}  // namespace hostprog
