// Pieces of crew vessel spawning shared by its EVA and transfer branches.
#pragma once

#include "crew/crew_manager.h"

// Longest crew vessel name, and so the longest "UMmuT" + receiver name.
constexpr int kCrewVesselNameMax = 38;
// Longest receiver name that still fits "UMmuT" + name.
constexpr int kReceiverNameMax = 33;
// Spawn results: the host made no crew vessel; the exchange file could not
// be written, so nothing was made (the add-on would take a stranger's data).
constexpr int kSpawnNoVessel = -4;
constexpr int kSpawnNoRecord = -5;

// What a member's numbers become on the way out: values the crew add-on
// cannot take are replaced, not clamped.
int TravellingAge(int age);
int TravellingPulse(int pulse);
int TravellingParameter(int parameter);

// Role + "-" + name, or the name alone when the member has no role.
void CrewVesselBaseName(const CrewMember& member, char* out, size_t size);

// Replaces each space of the name by "_", creates the vessel of class "UMmu"
// from the template and, when a rotation is given, turns it.
OBJHANDLE CreateCrewVessel(char* vesselName, const VESSELSTATUS& vs, const VECTOR3* rotation);

// Whether a receiver of that name knows "UMmuT" + its name as addressed to it:
// the name fits the crew vessel's name and holds no blank.
bool ReceiverCanRecogniseItsName(const char* name);
