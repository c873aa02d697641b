// Live play: a scenario runs in real time in the terminal, driven by the
// base's keys, with the base's HUD block, message line, mechanisms, pads,
// crew airlock and roster on the screen.
#pragma once

#include <string>

namespace qorsim {

struct PlayOptions {
  std::string installDir;  // where qorsim lies, with modules/, examples/, plugins/
  std::string scenario;    // as the caller gave it; empty: the demo's scenario
  std::string sound;       // a sound add-on variant, or empty
  bool crewAddon = true;
};

// 0 after the player quit, 2 when play cannot start (no terminal, a bad
// scenario, or qorsim built without a terminal library).
int RunPlay(const PlayOptions& options);

}  // namespace qorsim
