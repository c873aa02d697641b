// Settings of the outside crew add-on that the base's messages name.
#pragma once

namespace qor {

// Where the operator finds the crew add-on; shown in the crew messages.
extern const char* const kCrewAddonWebAddress;

// True when the add-on's module file opens for reading.
bool CrewAddonModulePresent();
// The add-on's version from its version file; -1 when it cannot be read.
double ReadCrewAddonVersion();

}  // namespace qor
