// The few functions of the system's kernel32.dll that the Microsoft-ABI host
// uses, declared with their documented signatures: there are no platform
// headers for this compiler here. They link against MinGW-w64's import
// library.
#pragma once

#include <stddef.h>

extern "C" {
__declspec(dllimport) void* __stdcall GetProcessHeap();
__declspec(dllimport) void* __stdcall HeapAlloc(void* heap, unsigned long flags, size_t bytes);
// Memory has to go back to the same heap it was allocated from.
__declspec(dllimport) int __stdcall HeapFree(void* heap, unsigned long flags, void* memory);

__declspec(dllimport) void* __stdcall GetStdHandle(unsigned long which);
// With a null `overlapped`, `written` must not be null; zero returned means the write failed.
__declspec(dllimport) int __stdcall WriteFile(void* file, const void* bytes, unsigned long count,
                                              unsigned long* written, void* overlapped);
// At the end of a file the call still succeeds and sets `*read` to 0, so the end shows in the
// count, not in the result.
__declspec(dllimport) int __stdcall ReadFile(void* file, void* bytes, unsigned long count,
                                             unsigned long* read, void* overlapped);
__declspec(dllimport) void* __stdcall CreateFileA(const char* name, unsigned long access,
                                                  unsigned long sharing, void* security,
                                                  unsigned long disposition, unsigned long flags,
                                                  void* templateFile);
__declspec(dllimport) int __stdcall CloseHandle(void* handle);
// Read this right after the call that failed, because later calls may overwrite the value.
__declspec(dllimport) unsigned long __stdcall GetLastError();

__declspec(dllimport) const char* __stdcall GetCommandLineA();
// A result equal to `size` means that the path was cut off to fit.
__declspec(dllimport) unsigned long __stdcall GetModuleFileNameA(void* module, char* name,
                                                                 unsigned long size);
__declspec(dllimport) __declspec(noreturn) void __stdcall ExitProcess(unsigned int status);

__declspec(dllimport) void* __stdcall LoadLibraryA(const char* name);
// The address comes back untyped; the caller must cast it to the exact signature and calling
// convention of the export.
__declspec(dllimport) void* __stdcall GetProcAddress(void* module, const char* name);
__declspec(dllimport) int __stdcall FreeLibrary(void* module);
}

namespace kernel32 {
// Stream numbers are negative but passed as unsigned: -11 becomes 0xfffffff5 in a 32-bit long.
const unsigned long StandardOutput = static_cast<unsigned long>(-11);
const unsigned long StandardError = static_cast<unsigned long>(-12);
const unsigned long GenericRead = 0x80000000UL;
const unsigned long ShareRead = 1;
const unsigned long OpenExisting = 3;
const unsigned long NormalFile = 0x80;
// CreateFileA reports failure with this all-ones value, not with null, so a null test would miss
// it.
inline void* InvalidHandle() { return reinterpret_cast<void*>(static_cast<long long>(-1)); }
}  // namespace kernel32
