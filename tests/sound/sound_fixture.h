// What the sound tests share: making bases, reading the sound log and the
// texts the base and its sound client are known by.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostapi.h"
#include "make_vessel.h"
#include "sandbox.h"
#include "sound_probe.h"
#include "world.h"

namespace soundtest {

inline const char kLogFile[] = "OrbiterSound_Log.txt";
inline const char kLogHeader[] = "Orbiter Sound Log Started\n*****************************\n\n";
inline const char kSeparator[] = "--------------------------------------";
inline const char kNotLoaded[] =
    "ERR01= Vessel->ConnectToOrbiterSoundDLL3: Unable to connect to OrbiterSound 3.5 - not "
    "installed or activated";
inline const char kNullHandle[] =
    "ERR01= Vessel->ConnectToOrbiterSoundDLL3: A vessel passed a NULL handle to this function";
inline const char kMissingRoutines[] =
    "ERR02= ConnectToOrbiterSoundDLL3: Unable to find routines missing OrbiterSound3.5 ?";
inline const char kMissingId[] = "ERR03= unable to connect to GetMyID, Older OrbiterSound.dll ?";

// One log entry as the client writes it: separator, message, empty extra text.
inline std::string LogEntry(const std::string& message) {
  return std::string(kSeparator) + "\n" + message + "\n\n";
}

inline std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

inline OBJHANDLE MakeBase(const std::string& name) { return MakeVessel(name, "QOR"); }

// The calls the base's set-up makes for a base with this id and name.
inline std::vector<std::string> SetupCalls(int id, const std::string& name) {
  const std::string i = std::to_string(id);
  return {
      "GetVesselSoundID3 " + name,
      "ReplaceStockOBSound3 " + i + " Sound\\Vessel\\DUNEHOLD\\ambient.wav 15",
      "LoadVesselWaveOBSound3 " + i + " 2 Sound\\Vessel\\DUNEHOLD\\airlockclose.wav 4",
      "LoadVesselWaveOBSound3 " + i + " 3 Sound\\Vessel\\DUNEHOLD\\elevatorupdown.wav 4",
      "LoadVesselWaveOBSound3 " + i + " 1 Sound\\Vessel\\DUNEHOLD\\doorclose.wav 4",
      "SoundOption3 " + i + " 5 0",
      "SoundOption3 " + i + " 6 0",
      "SoundOption3 " + i + " 7 0",
      "SoundOption3 " + i + " 1 0",
      "SoundOption3 " + i + " 13 0",
      "SoundOption3 " + i + " 14 1",
      "SoundOption3 " + i + " 16 0",
      "SoundOption3 " + i + " 17 0",
  };
}

inline std::string PlayCall(int id, int wave) {
  return "PlayVesselWaveOBSound3 " + std::to_string(id) + " " + std::to_string(wave) + " 0 255 0";
}

// Runs the world for `seconds` in frames of `dt`.
inline void RunFor(double seconds, double dt = 0.25) {
  for (double t = 0; t < seconds; t += dt) sim::World::Get().Frame(dt);
}

}  // namespace soundtest
