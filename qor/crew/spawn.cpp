// Crew vessel spawning: the exchange file, the new vessel's state from the
// base's, its creation through the host and its turn.
#include <cmath>
#include <cstring>

#include "crew/crew_manager.h"
#include "crew/crew_text.h"
#include "crew/crew_vessel.h"
#include "crew/exchange_record.h"
#include "layout/base_layout.h"

namespace qor {

namespace {

MATRIX3 Mul(const MATRIX3& a, const MATRIX3& b) {
  return _M(
      a.m11 * b.m11 + a.m12 * b.m21 + a.m13 * b.m31, a.m11 * b.m12 + a.m12 * b.m22 + a.m13 * b.m32,
      a.m11 * b.m13 + a.m12 * b.m23 + a.m13 * b.m33, a.m21 * b.m11 + a.m22 * b.m21 + a.m23 * b.m31,
      a.m21 * b.m12 + a.m22 * b.m22 + a.m23 * b.m32, a.m21 * b.m13 + a.m22 * b.m23 + a.m23 * b.m33,
      a.m31 * b.m11 + a.m32 * b.m21 + a.m33 * b.m31, a.m31 * b.m12 + a.m32 * b.m22 + a.m33 * b.m32,
      a.m31 * b.m13 + a.m32 * b.m23 + a.m33 * b.m33);
}

// R · Mx(a) · My(b) · Mz(c), the turn a crew vessel gets after creation.
void Orient(OBJHANDLE vessel, const VECTOR3& rot) {
  // The turns are multiplied on the right of the vessel's present matrix, so they are about its
  // own axes, in radians. The order x, y, z matters; a zero vector changes nothing.
  VESSEL* v = oapiGetVesselInterface(vessel);
  if (v == nullptr) return;
  MATRIX3 r;
  v->GetRotationMatrix(r);
  double ca = std::cos(rot.x), sa = std::sin(rot.x);
  double cb = std::cos(rot.y), sb = std::sin(rot.y);
  double cc = std::cos(rot.z), sc = std::sin(rot.z);
  MATRIX3 mx = _M(1, 0, 0, 0, ca, sa, 0, -sa, ca);
  MATRIX3 my = _M(cb, 0, sb, 0, 1, 0, -sb, 0, cb);
  MATRIX3 mz = _M(cc, sc, 0, -sc, cc, 0, 0, 0, 1);
  v->SetRotationMatrix(Mul(Mul(Mul(r, mx), my), mz));
}

// What the crew add-on takes, and what it is given instead of a value it
// cannot take (replaced, not clamped).
struct TravelRule {
  int low, high, replacement;
};
// Both limits are allowed: an age of 120 travels as it is, while 121 becomes 41, not 120.
constexpr TravelRule kTravellingAge = {0, 120, 41};
constexpr TravelRule kTravellingPulse = {0, 140, 60};
constexpr TravelRule kTravellingParameter = {0, 4000, 100};

int Replace(int v, TravelRule rule) {
  return (v < rule.low || v > rule.high) ? rule.replacement : v;
}

}  // namespace

// RecordOf uses these too, to work out what a waiting record should hold, so writer and check must
// share them. Applying one twice does no harm, since each replacement lies within its own range.
int TravellingAge(int age) { return Replace(age, kTravellingAge); }
int TravellingPulse(int pulse) { return Replace(pulse, kTravellingPulse); }
int TravellingParameter(int parameter) { return Replace(parameter, kTravellingParameter); }

// True only for numbers that travel unchanged: an age of 130 would have become 41, so it fails.
// Weight has no replacement rule and is held to the roster's range instead.
bool CouldHaveTravelled(int age, int pulse, int weight) {
  return age == TravellingAge(age) && pulse == TravellingPulse(pulse) &&
         weight >= kRosterWeight.low && weight <= kRosterWeight.high;
}

// Starts from the given vessel's full state, so the crew vessel inherits its motion; callers then
// set position and status themselves.
VESSELSTATUS CrewVesselTemplate(const VESSEL& from) {
  VESSELSTATUS vs;
  std::memset(&vs, 0, sizeof vs);
  from.GetStatus(vs);
  vs.fuel = 1.0;
  vs.eng_main = 0.0;
  vs.eng_hovr = 0.0;
  return vs;
}

// Joins role and name with a dash, as in "CDR-Ann Lee", or gives the name alone when there is no
// role.
void CrewVesselBaseName(const CrewMember& member, char* out, size_t size) {
  if (size == 0) return;
  out[0] = '\0';
  if (member.role[0] != '\0') {
    CrewAppendText(out, size, member.role, kCrewRoleSize - 1);
    CrewAppendText(out, size, "-", 1);
  }
  CrewAppendText(out, size, member.name, kCrewNameMaxAdd);
}

// Rewrites the caller's buffer, turning "Ann Lee" into "Ann_Lee", so the text must be writable.
// Returns null when the host makes no vessel.
OBJHANDLE CreateCrewVessel(char* vesselName, const VESSELSTATUS& vs, const VECTOR3* rotation) {
  for (char* c = vesselName; *c != '\0'; ++c) {
    if (*c == ' ') *c = '_';
  }
  OBJHANDLE vessel = oapiCreateVessel(vesselName, layout::kCrewClass, vs);
  if (vessel != nullptr && rotation != nullptr) Orient(vessel, *rotation);
  return vessel;
}

int CrewLink::SpawnCrewVessel(const char* baseName, int age, int parameter, int pulse, int weight,
                              const char* mesh, const VECTOR3* position, const VECTOR3* rotation,
                              const VECTOR3* speed) {
  // Replaced before the paths part, so a walk and a transfer carry the same numbers.
  age = TravellingAge(age);
  parameter = TravellingParameter(parameter);
  pulse = TravellingPulse(pulse);
  if (ownerInterface == nullptr) return kSpawnNoInterface;
  if (baseName == nullptr) baseName = "";

  if (skipDockedVessel == 0 && ownerInterface->DockCount() != 0) {
    DOCKHANDLE port = ownerInterface->GetDockHandle(static_cast<UINT>(transferDock));
    OBJHANDLE receiver = port != nullptr ? ownerInterface->GetDockStatus(port) : nullptr;
    if (receiver != nullptr) {
      // With a vessel docked, its answer is final: a closed or missing crew airlock does not turn
      // the transfer into a walk.
      return SpawnTransferVessel(receiver, baseName, age, parameter, pulse, weight, rotation);
    }
  }

  VECTOR3 avel = {0, 0, 0};
  ownerInterface->GetAngularVel(avel);
  // The faster the base turns about x or y, the harder the push along z: rates of 0.1 and -0.2
  // give 5 * 0.3 = 1.5. Absolute values keep opposite turns from cancelling out; the rate about z
  // does not count.
  double w = 5.0 * (std::fabs(avel.x) + std::fabs(avel.y));

  VESSELSTATUS vs = CrewVesselTemplate(*ownerInterface);
  VECTOR3 push = speed != nullptr ? _V(speed->x, speed->y, speed->z + w) : _V(0, 0, w);
  VECTOR3 pushGlobal = {0, 0, 0};
  // The push is in the base's axes while rvel is not, so it is rotated first, then added to the
  // base's own velocity already in vs.
  ownerInterface->GlobalRot(push, pushGlobal);
  vs.rvel.x += pushGlobal.x;
  vs.rvel.y += pushGlobal.y;
  vs.rvel.z += pushGlobal.z;
  ownerInterface->Local2Rel(position != nullptr ? *position : _V(0, 0, 0), vs.rpos);
  // A landed base would hand on its landed status; 0 starts the crew vessel in free flight, where
  // rpos and rvel count.
  vs.status = 0;

  char vesselName[kCrewVesselNameMax + 1];
  CrewCopyText(vesselName, sizeof vesselName, layout::kWalkerPrefix, layout::kCrewPrefixLength);
  CrewAppendText(vesselName, sizeof vesselName, baseName, kCrewVesselNameMax);

  CrewExchangeRecord& record = SharedExchangeRecord();
  // The record is shared between spawns and its 40 name bytes are written whole, so the rest of a
  // longer earlier name must be cleared.
  std::memset(record.name, 0, sizeof record.name);
  // Copied before CreateCrewVessel changes the buffer, so the record keeps the blanks that the
  // vessel's name loses.
  CrewCopyText(record.name, sizeof record.name, vesselName, kCrewVesselNameMax);
  std::memset(record.mesh, 0, sizeof record.mesh);
  CrewCopyText(record.mesh, sizeof record.mesh, mesh, kCrewVesselNameMax);
  SetRecordMember(record, age, pulse, parameter, weight, ejectFlag);
  // Without its record the crew add-on would make a stranger of the member
  // (its default numbers): the member stays aboard.
  if (!WriteExchangeFile(layout::kEvaFile)) return kSpawnNoRecord;

  OBJHANDLE vessel = CreateCrewVessel(vesselName, vs, rotation);
  // A crew vessel that the host did not make means the member never left.
  return vessel != nullptr ? kSpawnWalked : kSpawnNoVessel;
}

}  // namespace qor
