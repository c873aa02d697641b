// Vessel class modules and add-ons: a class NAME is made by modules/NAME.dll
// of the working folder, loaded once per process and kept loaded, as a host
// keeps its modules between simulations.
#include <filesystem>

#include "internal.h"
#include "library.h"

namespace sim {

namespace {

namespace fs = std::filesystem;

// F must be the export's true signature, as nothing checks it. A missing export stays null through
// both casts.
template <typename F>
F Symbol(void* handle, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(LibrarySymbol(handle, name)));
}

}  // namespace

// Returns the class's module from h.modules, or loads it on first use. A failure is not
// remembered, so the next call for that name tries again. The map owns the Module through a
// unique_ptr, so the returned pointer, which vessel records keep, holds until UnloadModule or
// Close drops the entry.
Module* FindModule(const std::string& className, std::string* error) {
  Host& h = H();
  auto it = h.modules.find(className);
  if (it != h.modules.end()) return it->second.get();

  // Keeps the path directly inside modules: a name such as "a/b" would otherwise reach into a
  // subfolder.
  const bool plainName = !className.empty() && className.find('/') == std::string::npos &&
                         className.find('\\') == std::string::npos && className != "." &&
                         className != "..";
  const std::string path =
      (fs::path(CurrentDirectory()) / "modules" / (className + ".dll")).string();
  // A class name too long for a file name is no class: asked without an
  // error code, the file system would throw instead of answering.
  std::error_code ec;
  if (!plainName || !fs::is_regular_file(path, ec)) {
    if (error) *error = "unknown vessel class \"" + className + "\" (no module file)";
    return nullptr;
  }
  // The module's load hook calls InitLib while it is being loaded.
  const size_t initLibBefore = h.initLibCalls.size();
  std::string why;
  void* handle = OpenLibrary(path, false, &why);
  if (handle == nullptr) {
    if (error) *error = "unknown vessel class \"" + className + "\" (" + why + ")";
    return nullptr;
  }
  auto module = std::make_unique<Module>();
  module->className = className;
  module->file = path;
  module->handle = handle;
  // Looks only at the calls added during this load: with 3 entries before and 5 after, at indexes
  // 3 and 4. A call that passed this library's own handle counts as own, the rest as other.
  for (size_t i = initLibBefore; i < h.initLibCalls.size(); ++i) {
    if (static_cast<void*>(h.initLibCalls[i]) == handle) {
      ++module->initLibOwn;
    } else {
      ++module->initLibOther;
    }
  }
  module->init = Symbol<VESSEL* (*)(OBJHANDLE, int)>(handle, "ovcInit");
  module->exit = Symbol<void (*)(VESSEL*)>(handle, "ovcExit");
  module->version = Symbol<int (*)()>(handle, "GetModuleVersion");
  // MakeVessel and DestroyNow call these two without a null check, so a module lacking either is
  // refused here. GetModuleVersion may be missing.
  if (module->init == nullptr || module->exit == nullptr) {
    CloseLibrary(handle);
    if (error) *error = "unknown vessel class \"" + className + "\" (no ovcInit/ovcExit)";
    return nullptr;
  }
  // The host's order: the load hook's InitLib, then the module's version,
  // then ovcInit for each vessel.
  if (module->version != nullptr) module->reportedVersion = module->version();
  WatchHudText(handle);
  Module* m = module.get();
  h.modules[className] = std::move(module);
  return m;
}

// Answers from the modules already loaded and does not load one; out may be null when only the yes
// or no matters.
bool World::ModuleOf(const std::string& className, ModuleView* out) const {
  auto it = H().modules.find(className);
  if (it == H().modules.end()) return false;
  const Module& m = *it->second;
  if (out != nullptr) {
    out->className = m.className;
    out->file = m.file;
    out->handle = m.handle;
    out->initLibOwn = m.initLibOwn;
    out->initLibOther = m.initLibOther;
    out->versioned = m.version != nullptr;
    out->version = m.reportedVersion;
  }
  return true;
}

bool World::ModuleExports(const std::string& className, const std::string& name) const {
  auto it = H().modules.find(className);
  return it != H().modules.end() && LibrarySymbol(it->second->handle, name.c_str()) != nullptr;
}

bool World::UnloadModule(const std::string& className, UnloadView* out, std::string* error) {
  Host& h = H();
  auto it = h.modules.find(className);
  if (it == h.modules.end()) {
    if (error) *error = "no module of class \"" + className + "\" is loaded";
    return false;
  }
  // Tests destroyed, not alive or the vessel list: a record whose ovcExit is still to be called
  // needs the module's code in place.
  for (const auto& v : h.all) {
    if (v->cold->module == it->second.get() && !v->destroyed) {
      if (error) *error = "a vessel of class \"" + className + "\" still exists";
      return false;
    }
  }
  // Moved out of the map first, so that m keeps the file and handle for the steps below while the
  // class counts as not loaded.
  std::unique_ptr<Module> m = std::move(it->second);
  h.modules.erase(it);
  h.unloading = true;
  h.callsWhileUnloading = 0;
  CloseLibrary(m->handle);
  h.unloading = false;
  if (out != nullptr) {
    out->file = m->file;
    // False when something else still holds the library, since CloseLibrary gives back just one
    // reference.
    out->left = !LibraryInProcess(m->file);
    out->hostCalls = h.callsWhileUnloading;
  }
  return true;
}

// The old add-on is closed only once the folder change has worked. A folder without
// OrbiterSound.dll is no error and leaves soundAddon null; if the add-on fails to load, the result
// is false but the folder stays changed. Class modules already in h.modules are kept.
bool World::SetWorkingFolder(const std::string& dir, std::string* error) {
  std::string why;
  if (!ChangeDirectory(dir, &why)) {
    if (error) *error = "cannot enter working folder " + dir + ": " + why;
    return false;
  }
  Host& h = H();
  if (h.soundAddon != nullptr) {
    CloseLibrary(h.soundAddon);
    h.soundAddon = nullptr;
  }
  const std::string sound = (fs::path(CurrentDirectory()) / "OrbiterSound.dll").string();
  if (fs::is_regular_file(sound)) {
    h.soundAddon = OpenLibrary(sound, true, &why);
    ++h.soundAddonLoads;
    if (h.soundAddon == nullptr) {
      if (error) *error = "cannot load " + sound + ": " + why;
      return false;
    }
  }
  return true;
}

void World::Close() {
  // Comes before the libraries are closed, because the vessels' interfaces and the modules' exit
  // functions point into library code.
  Clear();
  Host& h = H();
  for (auto& entry : h.modules) CloseLibrary(entry.second->handle);
  h.modules.clear();
  if (h.soundAddon != nullptr) {
    CloseLibrary(h.soundAddon);
    h.soundAddon = nullptr;
  }
}

std::string World::WorkingFolder() const { return CurrentDirectory(); }

}  // namespace sim

// Called by a module's load hook, that is, inside FindModule's OpenLibrary; the handle is appended
// so that FindModule can tally it afterwards.
OAPIFUNC void InitLib(HINSTANCE hModule) {
  sim::NoteUnloadingCall();
  sim::H().initLibCalls.push_back(hModule);
}
