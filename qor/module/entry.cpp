// What the host and the operating system call: the three exported entry
// points and the load hook.
#include <new>

#include "module/qor.h"

namespace qor {
namespace {

typedef void (*ExitHook)(HINSTANCE);

// Module-wide, shared by every base of the process.
int gModuleVersion = 0;
bool gModuleVersionKnown = false;
ExitHook gExitHook = nullptr;

}  // namespace
}  // namespace qor

using qor::gExitHook;
using qor::gModuleVersion;
using qor::gModuleVersionKnown;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH: {
      InitLib(instance);
      FARPROC hook = GetProcAddress(instance, "ExitModule");
      if (hook == nullptr) hook = GetProcAddress(instance, "opcDLLExit");
      gExitHook = reinterpret_cast<qor::ExitHook>(reinterpret_cast<void (*)()>(hook));
      break;
    }
    case DLL_PROCESS_DETACH:
      if (gExitHook != nullptr) gExitHook(instance);
      break;
    default:
      break;
  }
  return TRUE;
}

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return new (std::nothrow) qor::QOR(hvessel, flightmodel);
}

// VESSEL has no virtual destructor: the base is destroyed as what it is.
DLLCLBK void ovcExit(VESSEL* vessel) { delete static_cast<qor::QOR*>(vessel); }

DLLCLBK int GetModuleVersion() {
  if (!gModuleVersionKnown) {
    char built[] = "Apr 25 2006";  // the host takes the date as a writable text
    gModuleVersion = Date2Int(built);
    gModuleVersionKnown = true;
  }
  return gModuleVersion;
}
