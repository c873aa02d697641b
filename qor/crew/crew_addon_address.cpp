#include "crew/crew_addon.h"

const char* const kCrewAddonWebAddress = "https://crew-addon.example.org";
