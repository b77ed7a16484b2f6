// qelhost for the Microsoft ABI:  qelhost [--plugin PATH] [SCENARIO] | --help
// Without a scenario it runs scenarios\default.scenario beside its own
// folder, as the package lays it out. Exit status as qelhost's: 0 the
// plug-in behaved, 1 it did not, 2 bad input.
#include "StaticInitialisers.h"
#include "program/Output.h"
#include "program/PluginModule.h"
#include "program/Scenario.h"
#include "program/ScenarioRun.h"
#include "system/Kernel32.h"
#include "system/Text.h"

namespace msvchost {
namespace {

const int BadInput = 2;
const int MaxArguments = 8;
const int MaxPath = 1024;

// The command line's words after the program's own; quotes group blanks.
int SplitCommandLine(const char* line, char** words) {
  // Starts at -1 so that the program's own name, the first word, is read and thrown away. For
  // `qelhost --plugin "C:\a b\p.dll"` the result is 2: --plugin, then the path with its blank and
  // without its quotes.
  int count = -1;
  while (*line != '\0') {
    while (*line == ' ' || *line == '\t') {
      ++line;
    }
    if (*line == '\0') {
      break;
    }
    // A copy of the whole remaining line serves as the buffer, so the word, which cannot be longer
    // than that, fits.
    char* word = CopyText(line);
    int used = 0;
    bool quoted = false;
    for (; *line != '\0' && (quoted || (*line != ' ' && *line != '\t')); ++line) {
      // A quote only switches the grouping and is not copied, so it may also open or close in the
      // middle of a word.
      if (*line == '"') {
        quoted = !quoted;
      } else {
        word[used++] = *line;
      }
    }
    word[used] = '\0';
    // The program's name and words past MaxArguments are freed at once; the others pass to the
    // caller.
    if (count >= 0 && count < MaxArguments) {
      words[count] = word;
    } else {
      delete[] word;
    }
    ++count;
  }
  return count < 0 ? 0 : (count > MaxArguments ? MaxArguments : count);
}

void WriteHelp() {
  Output::Standard() << R"(usage: qelhost [--plugin PATH] [SCENARIO]
       qelhost --help

The host in the Microsoft C++ ABI, for a build without Microsoft's runtime:
loads the cross-highlight plug-in through the system's loader, as the host
application does, runs a scenario's steps on its own framework and prints
what qelhost prints: after each step the selection and the highlight set, at
the end the reference balance of every host object.

  SCENARIO       a scenario file; without one, scenarios\default.scenario
                 in the folder above this program's
  --plugin PATH  the plug-in file to load (default: the one next to qelhost)
  -h, --help     print this help and stop

)";
  WriteScenarioKeywords();
  Output::Standard() << R"(
Exit status: 0 when the plug-in behaved; 1 when it did not (see the end of
the transcript); 2 for bad input, reported before any step runs.
)";
}

void CannotRead(const char* path) {
  Output::Error() << "qelhost: error: cannot read scenario \"" << path << "\": ";
}

// The file's bytes, or null with a message.
char* ReadWholeFile(const char* path, int& length) {
  void* file = CreateFileA(path, kernel32::GenericRead, kernel32::ShareRead, nullptr,
                           kernel32::OpenExisting, kernel32::NormalFile, nullptr);
  if (file == kernel32::InvalidHandle()) {
    CannotRead(path);
    Output::Error() << "error " << static_cast<int>(GetLastError()) << '\n';
    return nullptr;
  }
  int capacity = 4096;
  length = 0;
  char* bytes = new char[static_cast<unsigned>(capacity)];
  for (;;) {
    // A full buffer doubles before the next read, 4096 to 8192 and so on. Without this ReadFile
    // would be asked for zero bytes, and its zero result would look like the end of the file.
    if (length == capacity) {
      char* grown = new char[2 * static_cast<unsigned>(capacity)];
      for (int at = 0; at < length; ++at) {
        grown[at] = bytes[at];
      }
      delete[] bytes;
      bytes = grown;
      capacity *= 2;
    }
    unsigned long read = 0;
    if (ReadFile(file, bytes + length, static_cast<unsigned long>(capacity - length), &read,
                 nullptr) == 0 ||
        read == 0) {
      break;
    }
    length += static_cast<int>(read);
    // Checked after each read, so the buffer stops growing soon after the limit is passed; a file
    // of exactly MaxScenarioBytes is still accepted.
    if (length > MaxScenarioBytes) {
      CloseHandle(file);
      delete[] bytes;
      CannotRead(path);
      Output::Error() << "it is larger than a scenario file may be, " << MaxScenarioBytes
                      << " bytes\n";
      return nullptr;
    }
  }
  CloseHandle(file);
  // The bytes carry no terminator, so they can be used only together with `length`.
  return bytes;
}

// PATH without its last component, then `tail`.
char* BesideProgram(const char* tail) {
  char own[MaxPath];
  const unsigned long length = GetModuleFileNameA(nullptr, own, MaxPath);
  int folderEnd = 0;
  for (int at = 0; at < static_cast<int>(length); ++at) {
    if (own[at] == '\\' || own[at] == '/') {
      // One past the last separator seen, so the separator itself stays in the path.
      folderEnd = at + 1;
    }
  }
  const int tailLength = TextLength(tail);
  char* path = new char[static_cast<unsigned>(folderEnd + tailLength) + 1];
  for (int at = 0; at < folderEnd; ++at) {
    path[at] = own[at];
  }
  // Runs up to and including tailLength, to copy the terminator as well.
  for (int at = 0; at <= tailLength; ++at) {
    path[folderEnd + at] = tail[at];
  }
  return path;
}

// The plug-in's file name without folder and ".dll".
char* PluginName(const char* path) {
  int start = 0;
  int length = TextLength(path);
  for (int at = 0; at < length; ++at) {
    if (path[at] == '\\' || path[at] == '/') {
      start = at + 1;
    }
  }
  // A file called just ".dll" keeps its name. For `C:\x\Foo.dll` start is 5 and length 12; 7 is
  // more than 4, so length becomes 8 and the three characters "Foo" remain.
  if (length - start > 4 && SameText(path + length - 4, ".dll")) {
    length -= 4;
  }
  return CopyText(path + start, length - start);
}

int Main() {
  char* words[MaxArguments];
  const int count = SplitCommandLine(GetCommandLineA(), words);
  const char* pluginPath = nullptr;
  const char* scenarioPath = nullptr;
  for (int at = 0; at < count; ++at) {
    if (SameText(words[at], "--help") || SameText(words[at], "-h")) {
      WriteHelp();
      return 0;
    }
    // A --plugin with no word after it falls through to the error below, as do a second scenario
    // and an unknown option. When --plugin is repeated, the last path counts.
    if (SameText(words[at], "--plugin") && at + 1 < count) {
      pluginPath = words[++at];
    } else if (words[at][0] != '-' && scenarioPath == nullptr) {
      scenarioPath = words[at];
    } else {
      Output::Error() << "qelhost: error: unknown argument \"" << words[at]
                      << "\"; usage: qelhost [--plugin PATH] [SCENARIO] | --help\n";
      return BadInput;
    }
  }
  if (scenarioPath == nullptr) {
    scenarioPath = BesideProgram("..\\scenarios\\default.scenario");
  }
  if (pluginPath == nullptr) {
    pluginPath = BesideProgram("QELPrtTRCrossHighlight.dll");
  }

  int length = 0;
  char* text = ReadWholeFile(scenarioPath, length);
  if (text == nullptr) {
    return BadInput;
  }
  // Kept on the heap because of its size: the associates table alone holds 512 * 64 ints.
  auto* scenario = new Scenario();
  // The whole scenario is parsed before the plug-in is loaded, so bad input is reported before any
  // plug-in code runs.
  if (!ParseScenario(scenarioPath, text, length, *scenario)) {
    return BadInput;
  }
  PluginModule plugin;
  if (!plugin.Load(pluginPath)) {
    return BadInput;
  }
  const int status = RunScenario(*scenario, plugin, PluginName(pluginPath));
  plugin.Unload();
  if (status != 0) {
    Output::Error() << "qelhost: the plug-in misbehaved: see the end of the transcript\n";
  }
  return status;
}

}  // namespace
}  // namespace msvchost

extern "C" void __cdecl QELHostMain() {
  msvcentry::RunStaticInitialisers();
  const int status = msvchost::Main();
  // Both streams hold text in their own buffers, which ExitProcess does not write, so they must be
  // flushed before it.
  msvchost::Output::Standard().Flush();
  msvchost::Output::Error().Flush();
  msvcentry::RunExitFunctions();
  ExitProcess(static_cast<unsigned>(status));
}
