// Pieces of crew vessel spawning shared by its EVA and transfer branches.
#pragma once

#include "crew/crew_manager.h"

// Longest crew vessel name, and so the longest "UMmuT" + receiver name.
constexpr int kCrewVesselNameMax = 38;
// Longest receiver name that still fits "UMmuT" + name.
constexpr int kReceiverNameMax = 33;
// Spawn result: the host made no crew vessel.
constexpr int kSpawnNoVessel = -4;

// Replaces each space of the name by "_", creates the vessel of class "UMmu"
// from the template and, when a rotation is given, turns it.
OBJHANDLE CreateCrewVessel(char* vesselName, const VESSELSTATUS& vs, const VECTOR3* rotation);

// The transfer branch, once the receiver docked at the transfer dock is known.
int SpawnTransferVessel(OBJHANDLE receiver, const char* baseName, int age, int parameter, int pulse,
                        int weight, const VECTOR3* rotation);
