#include "sound_probe.h"

#include <cstddef>

#if defined(_WIN32)
#include "win32.h"  // <windows.h>, as the module sees it
#else
#include <dlfcn.h>
#endif

#include "world.h"

namespace probe {

namespace {

typedef const char* (*StandInSoundCallsFn)();

// The recorder of the stand-in the host loaded, or null without one.
StandInSoundCallsFn Recorder() {
  void* addon = sim::World::Get().SoundAddonHandle();
  if (addon == nullptr) return nullptr;
#if defined(_WIN32)
  FARPROC entry = GetProcAddress(static_cast<HMODULE>(addon), "StandInSoundCalls");
  return reinterpret_cast<StandInSoundCallsFn>(reinterpret_cast<void (*)()>(entry));
#else
  return reinterpret_cast<StandInSoundCallsFn>(dlsym(addon, "StandInSoundCalls"));
#endif
}

std::vector<std::string> SplitLines(const char* text) {
  std::vector<std::string> lines;
  if (text == nullptr) return lines;
  std::string current;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\n') {
      lines.push_back(current);
      current.clear();
    } else {
      current += *p;
    }
  }
  if (!current.empty()) lines.push_back(current);
  return lines;
}

// Calls already taken, of the add-on loaded as `takenFrom`.
size_t callsTaken = 0;
void* takenFrom = nullptr;

}  // namespace

bool SoundAddonLoaded() { return sim::World::Get().SoundAddonHandle() != nullptr; }

std::vector<std::string> AllSoundCalls() {
  StandInSoundCallsFn recorder = Recorder();
  return recorder != nullptr ? SplitLines(recorder()) : std::vector<std::string>();
}

std::vector<std::string> TakeSoundCalls() {
  // The host loads the add-on afresh with each working folder; its record
  // starts empty then.
  void* addon = sim::World::Get().SoundAddonHandle();
  if (addon != takenFrom) {
    takenFrom = addon;
    callsTaken = 0;
  }
  std::vector<std::string> all = AllSoundCalls();
  if (all.size() < callsTaken) callsTaken = 0;
  std::vector<std::string> fresh;
  for (size_t i = callsTaken; i < all.size(); ++i) fresh.push_back(all[i]);
  callsTaken = all.size();
  return fresh;
}

}  // namespace probe
