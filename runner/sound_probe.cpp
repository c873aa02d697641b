#include "sound_probe.h"

#include <cstddef>
#include <cstring>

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

// How far the record of the add-on's load `takenLoad` has been taken, in
// bytes: the record only grows while the add-on stays loaded.
size_t bytesTaken = 0;
uint64_t takenLoad = 0;

}  // namespace

bool SoundAddonLoaded() { return sim::World::Get().SoundAddonHandle() != nullptr; }

std::vector<std::string> AllSoundCalls() {
  StandInSoundCallsFn recorder = Recorder();
  return recorder != nullptr ? SplitLines(recorder()) : std::vector<std::string>();
}

std::vector<std::string> TakeSoundCalls() {
  // The host loads the add-on afresh with each working folder; its record
  // starts empty then.
  const uint64_t load = sim::World::Get().SoundAddonLoads();
  if (load != takenLoad) {
    takenLoad = load;
    bytesTaken = 0;
  }
  StandInSoundCallsFn recorder = Recorder();
  if (recorder == nullptr) return std::vector<std::string>();
  // Only the whole lines past what was taken: a script line costs what it
  // added, not the whole record.
  const char* text = recorder();
  if (text == nullptr) return std::vector<std::string>();
  const char* fresh = text + bytesTaken;
  const char* end = std::strrchr(fresh, '\n');
  if (end == nullptr) return std::vector<std::string>();
  bytesTaken += static_cast<size_t>(end + 1 - fresh);
  return SplitLines(std::string(fresh, end + 1).c_str());
}

}  // namespace probe
