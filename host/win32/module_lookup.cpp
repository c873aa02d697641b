// GetModuleHandleA and GetProcAddress over the dynamic loader: a module is
// found only when it is already in the process, never loaded by the look-up.
#include <dlfcn.h>
#include <link.h>
#include <strings.h>

#include <cstring>

#include "win32.h"

namespace {

struct ModuleSearch {
  const char* wanted;
  const char* foundPath;
};

const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

// Windows compares module names without regard to case.
int MatchLoadedObject(struct dl_phdr_info* info, size_t, void* data) {
  ModuleSearch* search = static_cast<ModuleSearch*>(data);
  if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') return 0;
  if (strcasecmp(BaseName(info->dlpi_name), search->wanted) != 0) return 0;
  search->foundPath = info->dlpi_name;
  return 1;
}

}  // namespace

extern "C" WIN32STUB_API HMODULE GetModuleHandleA(LPCSTR moduleName) {
  if (moduleName == nullptr) {
    // As on Windows: the program itself.
    return static_cast<HMODULE>(dlopen(nullptr, RTLD_LAZY));
  }
  ModuleSearch search{moduleName, nullptr};
  dl_iterate_phdr(MatchLoadedObject, &search);
  if (search.foundPath == nullptr) return nullptr;
  void* handle = dlopen(search.foundPath, RTLD_LAZY | RTLD_NOLOAD);
  // Windows hands out no reference here; drop the one RTLD_NOLOAD took so
  // that the module can still leave the process.
  if (handle != nullptr) dlclose(handle);
  return static_cast<HMODULE>(handle);
}

extern "C" WIN32STUB_API FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  if (module == nullptr || procName == nullptr) return nullptr;
  return reinterpret_cast<FARPROC>(dlsym(module, procName));
}
