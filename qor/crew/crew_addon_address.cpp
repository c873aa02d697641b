/*
 * Defines the address text CrewGreeting inserts when set-up failed.
 */
#include "crew/crew_addon.h"

namespace qor {

// Without the header's extern declaration, this const would be file-local.
const char* const kCrewAddonWebAddress = "https://crew-addon.example.org";

}  // namespace qor
