// The link to the sound add-on OrbiterSound: finds the add-on already loaded
// into the process, looks up its entry points and forwards the few calls the
// base makes after checking their arguments. One per loaded module, shared by
// every base of it.
#pragma once

#include <cstdint>

#include "hostapi.h"

namespace qor {

// Entry points of the add-on, in the order they are looked up.
enum SoundEntryPoint : int {
  kLoadVesselWave,
  kPlayVesselWave,
  kPlayVesselExclusiveWave,
  kStopVesselWave,
  kIsPlayingVesselWave,
  kIsPlayingRadioVesselWave,
  kSoundOption,
  kSetFrequency,
  kGetVesselSoundId,
  kReplaceStockSound,
  kGetVersion,
  kSoundEntryPointCount
};

// Signatures of the entry points the client calls.
extern "C" {
typedef int (*LoadVesselWaveOBSound3Fn)(int soundId, int wave, const char* path, int kind);
typedef int (*PlayVesselWaveOBSound3Fn)(int soundId, int wave, int arg1, int arg2, int arg3);
typedef int (*SoundOption3Fn)(int soundId, int option, int value);
typedef int (*GetVesselSoundID3Fn)(OBJHANDLE vessel);
typedef int (*ReplaceStockOBSound3Fn)(int soundId, const char* path, int stockSound);
}

constexpr int kSoundIdCount = 60;    // valid ids are 0 .. 59
constexpr int kSoundWaveMax = 60;    // wave numbers are 1 .. 60
constexpr int kSoundOptionMax = 17;  // option numbers are 1 .. 17
constexpr int32_t kSoundLogEntryLimit = 100;

class SoundClient {
 public:
  // Returns the add-on's sound id for the vessel, or -1 for no sound.
  int ConnectToOrbiterSoundDLL3(OBJHANDLE vessel);

  // Each returns the entry point's result, or 0 without calling it when
  // the entry point is absent or an argument is out of range.
  int ReplaceStockOBSound3(int soundId, const char* path, int stockSound);
  int LoadVesselWaveOBSound3(int soundId, int wave, const char* path, int kind);
  int PlayVesselWaveOBSound3(int soundId, int wave, int arg1, int arg2, int arg3);
  int SoundOption3(int soundId, int option, int value);

  // Appends one entry to "OrbiterSound_Log.txt"; either text may be null.
  void WriteSoundLog(const char* message, const char* extra);

  HMODULE addonModule = nullptr;
  FARPROC entryPoints[kSoundEntryPointCount] = {};
  int32_t logEntryCount = 0;
};

// The module's one client.
SoundClient& TheSoundClient();

}  // namespace qor
