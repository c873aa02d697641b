// A stand-in for the sound add-on, in the host's ABI: the entry points the
// base looks up by name, each noting its call, and SoundAddonLog for the
// probe host to read the notes. It plays nothing.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Records sound calls as lines of text in one fixed buffer that is only ever appended to. The
// sound calls format their arguments through Note and then return a fixed answer; no sound id or
// wave is checked against earlier calls. SoundAddonLog hands out the buffer itself, so a reader
// sees later notes through the same pointer.
char callLog[4096];
constexpr int kSoundId = 7;

void Note(const char* format, ...) __attribute__((format(printf, 1, 2)));

void Note(const char* format, ...) {
  // The terminator marks where the next note goes; static storage starts zeroed, so the first note
  // lands at 0.
  const size_t used = std::strlen(callLog);
  va_list args;
  va_start(args, format);
  // Bounded by the space left, terminator included: with 4090 characters used, 6 bytes remain and
  // 5 characters of the note are kept.
  std::vsnprintf(callLog + used, sizeof callLog - used, format, args);
  va_end(args);
}

}  // namespace

// Returning FALSE on process attach would make loading the DLL fail.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

#define SOUND_API extern "C" __declspec(dllexport)

SOUND_API const char* SoundAddonLog() { return callLog; }

SOUND_API int GetVesselSoundID3(void* vessel) {
  Note("GetVesselSoundID3 %p\n", vessel);
  // One id serves whatever vessel is passed; only null gets -1.
  return vessel != nullptr ? kSoundId : -1;
}

SOUND_API int ReplaceStockOBSound3(int soundId, const char* path, int stockSound) {
  Note("ReplaceStockOBSound3 %d %s %d\n", soundId, path, stockSound);
  return 1;
}

SOUND_API int LoadVesselWaveOBSound3(int soundId, int wave, const char* path, int kind) {
  Note("LoadVesselWaveOBSound3 %d %d %s %d\n", soundId, wave, path, kind);
  return 1;
}

SOUND_API int PlayVesselWaveOBSound3(int soundId, int wave, int arg1, int arg2, int arg3) {
  Note("PlayVesselWaveOBSound3 %d %d %d %d %d\n", soundId, wave, arg1, arg2, arg3);
  return 1;
}

SOUND_API int PlayVesselExclusiveWaveOBSound3(int soundId, int wave, int arg1, int arg2, int arg3) {
  Note("PlayVesselExclusiveWaveOBSound3 %d %d %d %d %d\n", soundId, wave, arg1, arg2, arg3);
  return 1;
}

SOUND_API int StopVesselWave3(int soundId, int wave) {
  Note("StopVesselWave3 %d %d\n", soundId, wave);
  return 1;
}

SOUND_API int IsPlayingVesselWave3(int soundId, int wave) {
  Note("IsPlayingVesselWave3 %d %d\n", soundId, wave);
  return 0;
}

SOUND_API int IsPlayingRadioVesselWave(int soundId) {
  Note("IsPlayingRadioVesselWave %d\n", soundId);
  return 0;
}

SOUND_API int SoundOption3(int soundId, int option, int value) {
  Note("SoundOption3 %d %d %d\n", soundId, option, value);
  return 1;
}

SOUND_API int SetFrequency(int soundId, int wave, int frequency) {
  Note("SetFrequency %d %d %d\n", soundId, wave, frequency);
  return 1;
}

// Answers without leaving a note.
SOUND_API float GetVersionOBSound3() { return 3.5f; }
