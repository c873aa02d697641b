// The base's sounds, played through the sound add-on when it is present.
#pragma once

#include <cstdint>

class QOR;

// The base's id with the sound add-on: -1 until the add-on gives one.
class SoundState {
 public:
  int SoundId() const { return soundId_; }

 private:
  friend void SetupBaseSounds(QOR& base);
  int32_t soundId_ = -1;
};

enum BaseWave : int { kWaveDoor = 1, kWaveAirlock = 2, kWaveLift = 3 };

// clbkPostCreation: connect, ambient sound, event waves, sound options.
void SetupBaseSounds(QOR& base);
// One event wave for a key that starts a mechanism.
void PlayBaseWave(QOR& base, int wave);
