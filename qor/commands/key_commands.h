// The base's whole command set: one buffered key per command.
#pragma once

#include "cameras/camera_views.h"
#include "crew/base_crew.h"
#include "hostapi.h"
#include "mechanisms/mechanisms.h"
#include "module/message_line.h"
#include "pads/pads.h"
#include "sound/base_sounds.h"

namespace qor {

// The parts a key may act on.
struct KeyTargets {
  VESSEL& base;
  Mechanisms& mechanisms;
  Pads& pads;
  Camera& camera;
  BaseCrew& crew;
  MessageLine& message;
  const BaseSounds& sounds;
};

// Runs the command of a key pressed; 1 when the host is to take the key as
// used, 0 when it may act on it too (the crew add-on's airlock keys).
int RunKeyCommand(DWORD key, const KeyTargets& to);

}  // namespace qor
