// The entry point of a DLL built on this runtime: the loader calls it, it
// brings up the tables and hands over to the binary's own DllMain.
#include <windows.h>

#include "crt_tables.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

extern "C" BOOL WINAPI _DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH: {
      if (!realhost::RunInitializers()) {
        realhost::RunTerminators();
        return FALSE;
      }
      if (DllMain(instance, reason, reserved)) return TRUE;
      // The loader unloads it without a detach: the binary tidies up here.
      DllMain(instance, DLL_PROCESS_DETACH, reserved);
      realhost::RunTerminators();
      return FALSE;
    }
    case DLL_PROCESS_DETACH: {
      const BOOL result = DllMain(instance, reason, reserved);
      realhost::RunTerminators();
      return result;
    }
    default:
      return DllMain(instance, reason, reserved);
  }
}
