// What the runner can see of the sound add-on stand-in loaded into the
// process: the calls it recorded, one text per call ("NAME ARG ARG ...").
#pragma once

#include <string>
#include <vector>

namespace probe {

bool SoundAddonLoaded();
// Calls recorded since the last TakeSoundCalls.
std::vector<std::string> TakeSoundCalls();
// Every call recorded since the add-on was loaded.
std::vector<std::string> AllSoundCalls();

}  // namespace probe
