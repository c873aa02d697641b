// Pieces of crew vessel spawning shared by its EVA and transfer branches.
#pragma once

#include "crew/crew_manager.h"

namespace qor {

// Longest crew vessel name, and so the longest "UMmuT" + receiver name.
constexpr int kCrewVesselNameMax = 38;
// Longest receiver name that still fits "UMmuT" + name.
constexpr int kReceiverNameMax = 33;
// Results of SpawnCrewVessel.
enum SpawnResult : int {
  kSpawnWalked = 1,        // the EVA branch
  kSpawnTransferred = 2,   // the transfer branch
  kSpawnNoCrewVessel = 3,  // the transfer vessel has no interface
  kSpawnReceiverTakesNoCrew = -1,
  kSpawnReceiverClosed = -2,
  kSpawnNoInterface = -3,  // of the receiver, or of the base itself
  kSpawnNoVessel = -4,     // the host made no crew vessel
  kSpawnNoRecord = -5,     // the exchange file could not be written: nothing made
};

// The crew vessel's start, from the state of the vessel it leaves: full
// tanks, engines off. The caller places it and sets it free.
VESSELSTATUS CrewVesselTemplate(const VESSEL& from);

// What a member's numbers become on the way out: values the crew add-on
// cannot take are replaced, not clamped.
int TravellingAge(int age);
int TravellingPulse(int pulse);
int TravellingParameter(int parameter);
// Whether a member's numbers are ones that a sender of the crew protocol
// writes: travelling age and pulse, a weight the roster holds.
bool CouldHaveTravelled(int age, int pulse, int weight);

// Role + "-" + name, or the name alone when the member has no role.
void CrewVesselBaseName(const CrewMember& member, char* out, size_t size);

// Replaces each space of the name by "_", creates the vessel of class "UMmu"
// from the template and, when a rotation is given, turns it.
OBJHANDLE CreateCrewVessel(char* vesselName, const VESSELSTATUS& vs, const VECTOR3* rotation);

// A transfer record's name: "UMmu_" + the base name, spaces kept, cut to the
// crew vessel name's 38 characters.
void TransferRecordName(const char* baseName, char* out, size_t size);

// Whether a receiver of that name knows "UMmuT" + its name as addressed to it:
// the name fits the crew vessel's name and holds no blank or control character.
bool ReceiverCanRecogniseItsName(const char* name);

// Whether the vessel takes crew in: it publishes a crew airlock attachment.
bool PublishesCrewAirlock(VESSEL& v);

}  // namespace qor
