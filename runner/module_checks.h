// Script lines about a class module itself, as the operating system and the
// host see it: its load hook and its leaving the process.
#pragma once

#include <vector>

#include "script.h"
#include "session.h"

namespace qorsim {

// expect loadhook CLASS: the module of CLASS is loaded; its load hook called
// InitLib exactly once, with the module's own instance handle, while it was
// loaded; and the module has neither exit hook its load hook looks for
// ("ExitModule", "opcDLLExit"), so that leaving the process calls nothing.
Outcome CmdExpectLoadHook(Session& session, const std::vector<Token>& args);

// expect moduleversion CLASS N: the module of CLASS told the host version N
// when it was loaded.
Outcome CmdExpectModuleVersion(Session& session, const std::vector<Token>& args);

// expect unload CLASS: takes the module of CLASS out of the process (no
// vessel of the class may exist) and checks that it left and made no host
// call while leaving.
Outcome CmdExpectUnload(Session& session, const std::vector<Token>& args);

}  // namespace qorsim
