// qorsim run: a scenario in the stand-in host in a fresh working folder, then
// a script of keys, frames and expectations, told line by line.
#pragma once

#include <string>

#include "command_line.h"
#include "exit_status.h"

namespace qorsim {

// kDone when every expectation held, kFailed when one failed, kError on a
// scenario, script or file error. The script comes from options.script, else
// from standard input: line by line as typed at a terminal, else whole.
// `installDir` holds the built modules, examples and plugins.
ExitStatus RunScenario(const Options& options, const std::string& installDir);

}  // namespace qorsim
