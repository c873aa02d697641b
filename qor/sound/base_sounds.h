// The base's sounds, played through the sound add-on when it is present.
#pragma once

#include <cstdint>

#include "hostapi.h"

namespace qor {

enum class BaseWave : int { Door = 1, Airlock = 2, Lift = 3 };

class BaseSounds {
 public:
  // clbkPostCreation: connect, ambient sound, event waves, sound options.
  void Setup(OBJHANDLE base);
  // One event wave for a key that starts a mechanism.
  void Play(BaseWave wave) const;
  // The base's id with the sound add-on: -1 until the add-on gives one.
  int SoundId() const { return soundId_; }

 private:
  int32_t soundId_ = -1;
};

}  // namespace qor
