// Vessel class modules and add-ons: a class NAME is made by modules/NAME.dll
// of the working folder, loaded once per process and kept loaded, as a host
// keeps its modules between simulations.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "internal.h"

namespace sim {

namespace {

std::string CurrentDir() {
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof(buf)) == nullptr) return std::string();
  return buf;
}

template <typename F>
F Symbol(void* handle, const char* name) {
  return reinterpret_cast<F>(dlsym(handle, name));
}

}  // namespace

Module* FindModule(const std::string& className, std::string* error) {
  Host& h = H();
  auto it = h.modules.find(className);
  if (it != h.modules.end()) return it->second.get();

  const bool plainName = !className.empty() && className.find('/') == std::string::npos &&
                         className.find('\\') == std::string::npos && className != "." &&
                         className != "..";
  const std::string path = CurrentDir() + "/modules/" + className + ".dll";
  if (!plainName || !std::filesystem::is_regular_file(path)) {
    if (error) *error = "unknown vessel class \"" + className + "\" (no module file)";
    return nullptr;
  }
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    if (error)
      *error = "unknown vessel class \"" + className + "\" (" + (why ? why : "cannot load") + ")";
    return nullptr;
  }
  auto module = std::make_unique<Module>();
  module->className = className;
  module->handle = handle;
  module->init = Symbol<VESSEL* (*)(OBJHANDLE, int)>(handle, "ovcInit");
  module->exit = Symbol<void (*)(VESSEL*)>(handle, "ovcExit");
  module->version = Symbol<int (*)()>(handle, "GetModuleVersion");
  if (module->init == nullptr || module->exit == nullptr) {
    dlclose(handle);
    if (error) *error = "unknown vessel class \"" + className + "\" (no ovcInit/ovcExit)";
    return nullptr;
  }
  Module* m = module.get();
  h.modules[className] = std::move(module);
  return m;
}

bool World::SetWorkingFolder(const std::string& dir, std::string* error) {
  if (chdir(dir.c_str()) != 0) {
    if (error) *error = "cannot enter working folder " + dir + ": " + std::strerror(errno);
    return false;
  }
  Host& h = H();
  if (h.soundAddon != nullptr) {
    dlclose(h.soundAddon);
    h.soundAddon = nullptr;
  }
  const std::string sound = CurrentDir() + "/OrbiterSound.dll";
  if (std::filesystem::is_regular_file(sound)) {
    h.soundAddon = dlopen(sound.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (h.soundAddon == nullptr) {
      const char* why = dlerror();
      if (error) *error = "cannot load " + sound + ": " + (why ? why : "unknown error");
      return false;
    }
  }
  return true;
}

std::string World::WorkingFolder() const { return CurrentDir(); }

}  // namespace sim

OAPIFUNC void InitLib(HINSTANCE hModule) { sim::H().initLibCalls.push_back(hModule); }
