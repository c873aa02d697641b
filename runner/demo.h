// The narrated demo: the bundled scenario and script, run in a fresh working
// folder and told as a readable transcript of what the base shows.
#pragma once

#include <string>

#include "command_line.h"
#include "exit_status.h"

namespace qorsim {

// The sound add-on variant the demo runs with when it is installed, and play
// too when no other is asked for.
constexpr char kDemoSoundVariant[] = "full";

// Reads options.keep (keep the working folder and say where it is) and
// options.picture (a picture of the base at the end). kDone when every check
// of the demo held, kFailed when one failed, kError on an error.
// `installDir` holds the built modules, examples and plugins.
ExitStatus RunDemo(const Options& options, const std::string& installDir);

}  // namespace qorsim
