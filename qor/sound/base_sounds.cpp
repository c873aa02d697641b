#include "sound/base_sounds.h"

#include "sound/sound_client.h"

namespace qor {

namespace {

const char kAmbientSound[] = "Sound\\Vessel\\DUNEHOLD\\ambient.wav";
constexpr int kAmbientStockSound = 15;
constexpr int kEventWaveKind = 4;

struct WaveLoad {
  BaseWave wave;
  const char* path;
};

// Loaded in this order.
const WaveLoad kEventWaves[] = {
    {BaseWave::Airlock, "Sound\\Vessel\\DUNEHOLD\\airlockclose.wav"},
    {BaseWave::Lift, "Sound\\Vessel\\DUNEHOLD\\elevatorupdown.wav"},
    {BaseWave::Door, "Sound\\Vessel\\DUNEHOLD\\doorclose.wav"},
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

void BaseSounds::Setup(OBJHANDLE base) {
  SoundClient& sound = TheSoundClient();
  // No result is looked at: with no sound every later call refuses the id.
  const int id = soundId_ = sound.ConnectToOrbiterSoundDLL3(base);
  sound.ReplaceStockOBSound3(id, kAmbientSound, kAmbientStockSound);
  for (const WaveLoad& load : kEventWaves) {
    sound.LoadVesselWaveOBSound3(id, static_cast<int>(load.wave), load.path, kEventWaveKind);
  }
  for (const SoundOptionSetting& setting : kSoundOptions) {
    sound.SoundOption3(id, setting.option, setting.value);
  }
}

void BaseSounds::Play(BaseWave wave) const {
  TheSoundClient().PlayVesselWaveOBSound3(soundId_, static_cast<int>(wave), kPlayArgs[0],
                                          kPlayArgs[1], kPlayArgs[2]);
}

}  // namespace qor
