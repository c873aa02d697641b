/*
 * Connects a vessel to the sound add-on and forwards calls to it through function pointers looked
 * up by name. ConnectToOrbiterSoundDLL3 fills the pointer table and returns the id the other calls
 * need; a failed check logs a message and gives -1. The forwarding methods test pointer and id
 * themselves, so callers may ignore a failed connection and get 0 from each call. Table and log
 * count are shared by all vessels using the client.
 */
#include "sound/sound_client.h"

#include <cstdio>

#include "module/host_path.h"

namespace qor {

namespace {

// The order must match SoundEntryPoint, since one index serves both: entry 6 is SoundOption3 and
// kSoundOption is 6.
const char* const kEntryPointNames[kSoundEntryPointCount] = {
    "LoadVesselWaveOBSound3", "PlayVesselWaveOBSound3", "PlayVesselExclusiveWaveOBSound3",
    "StopVesselWave3",        "IsPlayingVesselWave3",   "IsPlayingRadioVesselWave",
    "SoundOption3",           "SetFrequency",           "GetVesselSoundID3",
    "ReplaceStockOBSound3",   "GetVersionOBSound3",
};

// Entry points a usable add-on must have, besides the id getter.
const SoundEntryPoint kRequiredEntryPoints[] = {
    kLoadVesselWave,           kPlayVesselWave,          kStopVesselWave, kIsPlayingVesselWave,
    kIsPlayingRadioVesselWave, kPlayVesselExclusiveWave, kSoundOption,    kSetFrequency,
    kReplaceStockSound,
};

const char kAddonModuleName[] = "OrbiterSound.dll";
const char kLogFileName[] = "OrbiterSound_Log.txt";
const char kLogHeader[] = "Orbiter Sound Log Started\n*****************************\n\n";
const char kLogSeparator[] = "--------------------------------------";

const char kNullHandleMessage[] =
    "ERR01= Vessel->ConnectToOrbiterSoundDLL3: A vessel passed a NULL handle to this function";
const char kNotLoadedMessage[] =
    "ERR01= Vessel->ConnectToOrbiterSoundDLL3: Unable to connect to OrbiterSound 3.5 - not "
    "installed or activated";
const char kMissingRoutinesMessage[] =
    "ERR02= ConnectToOrbiterSoundDLL3: Unable to find routines missing OrbiterSound3.5 ?";
const char kMissingIdMessage[] = "ERR03= unable to connect to GetMyID, Older OrbiterSound.dll ?";

// The log is a text file; only Windows knows the 't' of the mode.
#if defined(_WIN32)
const char kModeUpdate[] = "r+t";
const char kModeCreate[] = "w+t";
const char kModeAppend[] = "a+t";
#else
const char kModeUpdate[] = "r+";
// This mode empties an existing file, so it is used only after opening for update has failed.
const char kModeCreate[] = "w+";
const char kModeAppend[] = "a+";
#endif

// Inclusive range test done unsigned, so that a negative value always fails.
bool InRange(int value, unsigned low, unsigned high) {
  // -1 becomes the largest unsigned value and fails the upper bound.
  unsigned u = static_cast<unsigned>(value);
  return u >= low && u <= high;
}

// Accepts 0 to 59, which shuts out the -1 of a failed connection.
bool ValidSoundId(int soundId) { return InRange(soundId, 0, kSoundIdCount - 1); }

// Windows' FARPROC returns INT_PTR; going through void (*)() tells the
// compiler that the entry's real type is known here.
template <typename Fn>
Fn EntryAs(FARPROC entry) {
  // The cast checks nothing: Fn must match the signature the add-on exports under that name.
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(entry));
}

// Starts with an empty pointer table, so forwarding calls return 0 until a connection fills it.
SoundClient gSoundClient;

}  // namespace

SoundClient& TheSoundClient() { return gSoundClient; }

int SoundClient::ConnectToOrbiterSoundDLL3(OBJHANDLE vessel) {
  if (vessel == nullptr) {
    WriteSoundLog(kNullHandleMessage, "");
    return -1;
  }
  // Finds the add-on only if the process has already loaded it; this call neither loads it nor
  // adds a reference.
  addonModule = GetModuleHandleA(kAddonModuleName);
  if (addonModule == nullptr) {
    WriteSoundLog(kNotLoadedMessage, "");
    return -1;
  }
  for (int i = 0; i < kSoundEntryPointCount; ++i) {
    entryPoints[i] = GetProcAddress(addonModule, kEntryPointNames[i]);
  }
  // Stops at the first gap, so several missing routines make one log entry. kGetVersion is not in
  // the list, and its absence does not prevent a connection.
  for (SoundEntryPoint required : kRequiredEntryPoints) {
    if (entryPoints[required] == nullptr) {
      WriteSoundLog(kMissingRoutinesMessage, "");
      return -1;
    }
  }
  if (entryPoints[kGetVesselSoundId] == nullptr) {
    WriteSoundLog(kMissingIdMessage, "");
    return -1;
  }
  // The add-on's answer is returned as it is; the range check comes with each later call.
  return EntryAs<GetVesselSoundID3Fn>(entryPoints[kGetVesselSoundId])(vessel);
}

int SoundClient::ReplaceStockOBSound3(int soundId, const char* path, int stockSound) {
  FARPROC entry = entryPoints[kReplaceStockSound];
  if (entry == nullptr || !ValidSoundId(soundId) || path == nullptr) return 0;
  return EntryAs<ReplaceStockOBSound3Fn>(entry)(soundId, path, stockSound);
}

int SoundClient::LoadVesselWaveOBSound3(int soundId, int wave, const char* path, int kind) {
  FARPROC entry = entryPoints[kLoadVesselWave];
  // Wave numbers start at 1, so 0 is refused along with 61 and above.
  if (entry == nullptr || !ValidSoundId(soundId) || !InRange(wave, 1, kSoundWaveMax)) return 0;
  return EntryAs<LoadVesselWaveOBSound3Fn>(entry)(soundId, wave, path, kind);
}

int SoundClient::PlayVesselWaveOBSound3(int soundId, int wave, int arg1, int arg2, int arg3) {
  FARPROC entry = entryPoints[kPlayVesselWave];
  if (entry == nullptr || !ValidSoundId(soundId) || !InRange(wave, 1, kSoundWaveMax)) return 0;
  return EntryAs<PlayVesselWaveOBSound3Fn>(entry)(soundId, wave, arg1, arg2, arg3);
}

int SoundClient::SoundOption3(int soundId, int option, int value) {
  FARPROC entry = entryPoints[kSoundOption];
  // Option numbers 1 to 17 pass; the value itself goes through unchecked.
  if (entry == nullptr || !InRange(option, 1, kSoundOptionMax) || !ValidSoundId(soundId)) {
    return 0;
  }
  return EntryAs<SoundOption3Fn>(entry)(soundId, option, value);
}

// Works in two steps: make sure the file exists with its header, then reopen it to append the
// entry.
void SoundClient::WriteSoundLog(const char* message, const char* extra) {
  // The count starts at 0 and is tested before it rises: 0 to 100 still write, 101 does not.
  if (logEntryCount > kSoundLogEntryLimit) return;
  char path[260];
  if (HostPath(kLogFileName, path, sizeof path) == nullptr) return;

  // Opened only to see whether the file is there; this mode fails on a missing file and keeps the
  // contents of an existing one.
  FILE* file = std::fopen(path, kModeUpdate);
  if (file == nullptr) {
    file = std::fopen(path, kModeCreate);
    // Written only on creation, so later entries do not repeat the header.
    if (file != nullptr) std::fputs(kLogHeader, file);
  }
  if (file != nullptr) std::fclose(file);

  // Append mode puts the entry after everything already in the file.
  file = std::fopen(path, kModeAppend);
  if (file == nullptr) return;  // neither opened nor created: no entry, nothing counted
  std::fputs(kLogSeparator, file);
  std::fputc('\n', file);
  if (message != nullptr) {
    std::fputs(message, file);
    std::fputc('\n', file);
  }
  if (extra != nullptr) {
    std::fputs(extra, file);
    std::fputc('\n', file);
  }
  ++logEntryCount;
  // Closing after each entry flushes it, so it is not left waiting in a buffer if the host stops
  // later.
  std::fclose(file);
}

}  // namespace qor
