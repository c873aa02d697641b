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
  QOR* base = new (std::nothrow) QOR(hvessel, flightmodel);
  // The two main door components are part of the base: without them there
  // is no whole base to hand over.
  if (base != nullptr &&
      (base->mainDoorComponents[0] == nullptr || base->mainDoorComponents[1] == nullptr)) {
    delete base;
    return nullptr;
  }
  return base;
}

DLLCLBK void ovcExit(VESSEL* vessel) { delete vessel; }

DLLCLBK int GetModuleVersion() {
  if (!moduleVersionKnown) {
    moduleVersion = Date2Int("Apr 25 2006");
    moduleVersionKnown = true;
  }
  return moduleVersion;
}
