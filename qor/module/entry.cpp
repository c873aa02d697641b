// What the host and the operating system call: the three exported entry
// points and the load hook.
#include <new>

#include "module/qor.h"

namespace {

typedef void (*ExitHook)(HINSTANCE);

// Module-wide, shared by every base of the process.
int moduleVersion = 0;
bool moduleVersionKnown = false;
ExitHook exitHook = nullptr;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH: {
      InitLib(instance);
      FARPROC hook = GetProcAddress(instance, "ExitModule");
      if (hook == nullptr) hook = GetProcAddress(instance, "opcDLLExit");
      exitHook = reinterpret_cast<ExitHook>(reinterpret_cast<void (*)()>(hook));
      break;
    }
    case DLL_PROCESS_DETACH:
      if (exitHook != nullptr) exitHook(instance);
      break;
    default:
      break;
  }
  return TRUE;
}

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return new (std::nothrow) QOR(hvessel, flightmodel);
}

// VESSEL has no virtual destructor: the base is destroyed as what it is.
DLLCLBK void ovcExit(VESSEL* vessel) { delete static_cast<QOR*>(vessel); }

DLLCLBK int GetModuleVersion() {
  if (!moduleVersionKnown) {
    char built[] = "Apr 25 2006";  // the host takes the date as a writable text
    moduleVersion = Date2Int(built);
    moduleVersionKnown = true;
  }
  return moduleVersion;
}
