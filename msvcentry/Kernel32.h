// The few functions of the system's kernel32.dll that code built without
// Microsoft's runtime uses, declared with their documented signatures: there
// are no platform headers for this compiler here. They link against
// MinGW-w64's import library.
#pragma once

#include <stddef.h>

extern "C" {
__declspec(dllimport) void* __stdcall GetProcessHeap();
__declspec(dllimport) void* __stdcall HeapAlloc(void* heap, unsigned long flags, size_t bytes);
__declspec(dllimport) int __stdcall HeapFree(void* heap, unsigned long flags, void* memory);
__declspec(dllimport) unsigned long __stdcall GetEnvironmentVariableA(const char* name, char* value,
                                                                      unsigned long size);
}
