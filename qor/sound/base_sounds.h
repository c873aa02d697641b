// The base's sounds, played through the sound add-on when it is present.
#pragma once

class QOR;

enum BaseWave : int { kWaveDoor = 1, kWaveAirlock = 2, kWaveLift = 3 };

// clbkPostCreation: connect, ambient sound, event waves, sound options.
void SetupBaseSounds(QOR& base);
// One event wave for a key that starts a mechanism.
void PlayBaseWave(QOR& base, int wave);
