// Live play: a scenario runs in real time in the terminal, driven by the
// base's keys, with the base's HUD block, message line, mechanisms, pads,
// crew airlock and roster on the screen.
#pragma once

#include <string>

#include "command_line.h"
#include "exit_status.h"

namespace qorsim {

// Reads options.scenario (empty: the demo's), options.sound (empty: the
// sound add-on variant the demo runs with, where it is beside qorsim) and
// options.crewAddon. kDone after the player quit, kError when play cannot
// start (no terminal, a bad scenario, or qorsim built without a terminal
// library). `installDir` holds the built modules, examples and plugins.
ExitStatus RunPlay(const Options& options, const std::string& installDir);

}  // namespace qorsim
