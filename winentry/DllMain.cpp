// The plug-in's entry on Windows builds that have a C runtime (MinGW-w64's,
// or Microsoft's with the host's SDK), which calls DllMain after its own
// start-up: it pins the module at attach. The module makes a factory entry
// at load that is never withdrawn, and the entry points at its code, so the
// code must stay loaded as long as the process.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
  if (reason != DLL_PROCESS_ATTACH) {
    return TRUE;
  }
  HMODULE pinned = nullptr;
  // A module that cannot be pinned could be unloaded under its entry: better
  // not to load at all.
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(module), &pinned);
}
