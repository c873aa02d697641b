// Making a vessel as a scenario block makes it, for tests that need the
// vessel to go on.
#pragma once

#include <string>
#include <vector>

#include "hostapi.h"

// A vessel of class `cls` named `name`, from the lines of its scenario block;
// null, with a test failure that gives the host's reason, when the host makes
// none.
OBJHANDLE MakeVessel(const std::string& name, const std::string& cls,
                     const std::vector<std::string>& lines = {});
