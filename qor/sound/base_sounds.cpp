#include "sound/base_sounds.h"

#include "module/qor.h"
#include "sound/sound_client.h"

namespace {

const char kAmbientSound[] = "Sound\\Vessel\\DUNEHOLD\\ambient.wav";
constexpr int kAmbientStockSound = 15;
constexpr int kEventWaveKind = 4;

struct WaveLoad {
  int wave;
  const char* path;
};

// Loaded in this order.
const WaveLoad kEventWaves[] = {
    {kWaveAirlock, "Sound\\Vessel\\DUNEHOLD\\airlockclose.wav"},
    {kWaveLift, "Sound\\Vessel\\DUNEHOLD\\elevatorupdown.wav"},
    {kWaveDoor, "Sound\\Vessel\\DUNEHOLD\\doorclose.wav"},
};

struct SoundOptionSetting {
  int option;
  int value;
};

// Set in this order.
const SoundOptionSetting kSoundOptions[] = {
    {5, 0}, {6, 0}, {7, 0}, {1, 0}, {13, 0}, {14, 1}, {16, 0}, {17, 0},
};

// The further play arguments of every event wave.
constexpr int kPlayArgs[3] = {0, 255, 0};

}  // namespace

void SetupBaseSounds(QOR& base) {
  SoundClient& sound = TheSoundClient();
  // No result is looked at: with no sound every later call refuses the id.
  const int id = base.sound.soundId_ = sound.ConnectToOrbiterSoundDLL3(base.GetHandle());
  sound.ReplaceStockOBSound3(id, kAmbientSound, kAmbientStockSound);
  for (const WaveLoad& load : kEventWaves) {
    sound.LoadVesselWaveOBSound3(id, load.wave, load.path, kEventWaveKind);
  }
  for (const SoundOptionSetting& setting : kSoundOptions) {
    sound.SoundOption3(id, setting.option, setting.value);
  }
}

void PlayBaseWave(QOR& base, int wave) {
  TheSoundClient().PlayVesselWaveOBSound3(base.sound.SoundId(), wave, kPlayArgs[0], kPlayArgs[1],
                                          kPlayArgs[2]);
}
