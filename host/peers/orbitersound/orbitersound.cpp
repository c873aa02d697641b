// A stand-in for the sound add-on: it plays nothing, answers sound ids in
// turn and records every call it gets, with its arguments, as text
// ("PlayVesselWaveOBSound3 0 1 0 255 0"), for the runner and the tests.
//
// Variants, chosen at build time:
//   ORBITERSOUND_FULL         every entry point
//   ORBITERSOUND_NOVERSION    no GetVersionOBSound3
//   ORBITERSOUND_NOFREQUENCY  no SetFrequency
//   ORBITERSOUND_NOID         no GetVesselSoundID3
//   ORBITERSOUND_ID60         ids start at 60, outside the valid 0 .. 59
#include <string>

#include "hostapi.h"

#if defined(_WIN32)
#define ORBITERSOUND_API extern "C" __declspec(dllexport)
#else
#define ORBITERSOUND_API extern "C" __attribute__((visibility("default")))
#endif

namespace {

std::string recordedCalls;  // one line per call

void Arg(std::string& line, int value) { line += ' ' + std::to_string(value); }
void Arg(std::string& line, const char* text) {
  line += ' ';
  line += text != nullptr ? text : "(null)";
}

template <typename... Args>
void Record(const char* name, Args... args) {
  std::string line = name;
  (Arg(line, args), ...);
  recordedCalls += line;
  recordedCalls += '\n';
}

}  // namespace

ORBITERSOUND_API int LoadVesselWaveOBSound3(int soundId, int wave, const char* path, int kind) {
  Record("LoadVesselWaveOBSound3", soundId, wave, path, kind);
  return 1;
}

ORBITERSOUND_API int PlayVesselWaveOBSound3(int soundId, int wave, int arg1, int arg2, int arg3) {
  Record("PlayVesselWaveOBSound3", soundId, wave, arg1, arg2, arg3);
  return 1;
}

ORBITERSOUND_API int PlayVesselExclusiveWaveOBSound3(int soundId, int wave, int arg1, int arg2,
                                                     int arg3) {
  Record("PlayVesselExclusiveWaveOBSound3", soundId, wave, arg1, arg2, arg3);
  return 1;
}

ORBITERSOUND_API int StopVesselWave3(int soundId, int wave) {
  Record("StopVesselWave3", soundId, wave);
  return 1;
}

ORBITERSOUND_API int IsPlayingVesselWave3(int soundId, int wave) {
  Record("IsPlayingVesselWave3", soundId, wave);
  return 0;
}

ORBITERSOUND_API int IsPlayingRadioVesselWave(int soundId, int wave) {
  Record("IsPlayingRadioVesselWave", soundId, wave);
  return 0;
}

ORBITERSOUND_API int SoundOption3(int soundId, int option, int value) {
  Record("SoundOption3", soundId, option, value);
  return 1;
}

#if !defined(ORBITERSOUND_NOFREQUENCY)
ORBITERSOUND_API int SetFrequency(int soundId, int wave, int frequency) {
  Record("SetFrequency", soundId, wave, frequency);
  return 1;
}
#endif

#if !defined(ORBITERSOUND_NOID)
ORBITERSOUND_API int GetVesselSoundID3(OBJHANDLE vessel) {
  char name[256] = "";
  if (vessel != nullptr) oapiGetObjectName(vessel, name, sizeof name);
  Record("GetVesselSoundID3", name[0] != '\0' ? name : "handle");
#if defined(ORBITERSOUND_ID60)
  static int nextSoundId = 60;
#else
  static int nextSoundId = 0;
#endif
  return nextSoundId++;
}
#endif

ORBITERSOUND_API int ReplaceStockOBSound3(int soundId, const char* path, int stockSound) {
  Record("ReplaceStockOBSound3", soundId, path, stockSound);
  return 1;
}

#if !defined(ORBITERSOUND_NOVERSION)
ORBITERSOUND_API int GetVersionOBSound3() {
  Record("GetVersionOBSound3");
  return 35;
}
#endif

// Every call recorded since the add-on was loaded, one "NAME ARG ..." line
// each, each ending in '\n'. Valid until the next call of the add-on.
ORBITERSOUND_API const char* StandInSoundCalls() { return recordedCalls.c_str(); }
