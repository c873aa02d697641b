// Windows calls a module's DllMain when the module enters or leaves the
// process; on Linux the dynamic loader's constructor and destructor hooks
// stand in for that, with the module's own handle as its instance handle.
#include <dlfcn.h>

#include "win32.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

namespace {

HINSTANCE OwnInstance() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&OwnInstance), &info) == 0 || info.dli_fname == nullptr) {
    return nullptr;
  }
  // RTLD_NOLOAD only finds the module that is being loaded; drop the extra
  // reference at once so that the module can still be unloaded.
  void* self = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  if (self != nullptr) dlclose(self);
  return static_cast<HINSTANCE>(self);
}

__attribute__((constructor)) void OnProcessAttach() {
  DllMain(OwnInstance(), DLL_PROCESS_ATTACH, nullptr);
}

__attribute__((destructor)) void OnProcessDetach() {
  DllMain(OwnInstance(), DLL_PROCESS_DETACH, nullptr);
}

}  // namespace
