// VESSEL: class set-up, mass, own state and frames. Every method counts
// against its own vessel and acts only while that vessel is alive.
#include "internal.h"

using sim::HostCall;
using sim::Own;

// The interface keeps the host's handle in its one pointer, as the host's own
// record.
VESSEL::VESSEL(OBJHANDLE hVessel, int fmodel)
    : vessel(static_cast<Vessel*>(hVessel)), flightmodel(static_cast<short>(fmodel)), version(0) {}

// ---------------------------------------------------------------- class set-up

void VESSEL::SetSize(double size) const {
  // Own checks the handle, counts the call and gives null once the vessel is dead, so the value is
  // then dropped. The set-up calls share the one counter HostCall::ClassSetup, and
  // World::ClassCaps shows what they stored.
  if (auto* v = Own(vessel, HostCall::ClassSetup)) v->cold->caps.size = size;
}

void VESSEL::SetEmptyMass(double m) const {
  if (auto* v = Own(vessel, HostCall::SetEmptyMass)) v->cold->caps.emptyMass = m;
}

double VESSEL::GetEmptyMass() const {
  // Counted under its own HostCall rather than ClassSetup. World::EmptyMass reads the same field
  // without adding to the vessel's counts.
  auto* v = Own(vessel, HostCall::GetEmptyMass);
  return v ? v->cold->caps.emptyMass : 0.0;
}

void VESSEL::SetCW(double cw_z_pos, double cw_z_neg, double cw_x, double cw_y) const {
  if (auto* v = Own(vessel, HostCall::ClassSetup)) {
    // The array order is z forward, z backward, x, y, not x first; whoever reads caps.cw has to
    // index it that way.
    v->cold->caps.cw[0] = cw_z_pos;
    v->cold->caps.cw[1] = cw_z_neg;
    v->cold->caps.cw[2] = cw_x;
    v->cold->caps.cw[3] = cw_y;
  }
}

void VESSEL::SetWingAspect(double aspect) const {
  if (auto* v = Own(vessel, HostCall::ClassSetup)) v->cold->caps.wingAspect = aspect;
}

void VESSEL::SetWingEffectiveness(double eff) const {
  if (auto* v = Own(vessel, HostCall::ClassSetup)) v->cold->caps.wingEffectiveness = eff;
}

void VESSEL::SetCrossSections(const VECTOR3& cs) const {
  if (auto* v = Own(vessel, HostCall::ClassSetup)) v->cold->caps.crossSections = cs;
}

void VESSEL::SetRotDrag(const VECTOR3& rd) const {
  if (auto* v = Own(vessel, HostCall::ClassSetup)) v->cold->caps.rotDrag = rd;
}

int VESSEL::GetFlightModel() const {
  // Called only for its counting, with the result dropped. The answer comes from the interface's
  // own member, set in the constructor, so it is the same for a vessel that is no longer alive.
  Own(vessel, HostCall::ClassSetup);
  return flightmodel;
}

void VESSEL::SetPitchMomentScale(double scale) const {
  if (auto* v = Own(vessel, HostCall::ClassSetup)) {
    // The flag tells a scale set to 0 from one never set, as both leave pitchMomentScale at 0.
    v->cold->caps.pitchMomentScaleSet = true;
    v->cold->caps.pitchMomentScale = scale;
  }
}

void VESSEL::SetBankMomentScale(double scale) const {
  if (auto* v = Own(vessel, HostCall::ClassSetup)) {
    v->cold->caps.bankMomentScaleSet = true;
    v->cold->caps.bankMomentScale = scale;
  }
}

void VESSEL::SetPMI(const VECTOR3& pmi) const {
  if (auto* v = Own(vessel, HostCall::ClassSetup)) v->cold->caps.pmi = pmi;
}

void VESSEL::SetTrimScale(double scale) const {
  if (auto* v = Own(vessel, HostCall::ClassSetup)) v->cold->caps.trimScale = scale;
}

void VESSEL::SetCameraOffset(const VECTOR3& co) const {
  if (auto* v = Own(vessel, HostCall::ClassSetup)) v->cold->camera.offset = co;
}

void VESSEL::SetCameraDefaultDirection(const VECTOR3& cd) const {
  if (auto* v = Own(vessel, HostCall::ClassSetup)) {
    v->cold->camera.direction = cd;
    // The direction starts as (0, 0, 1), so a vessel that declares just that can be told from a
    // silent one by this flag alone.
    v->cold->camera.directionSet = true;
  }
}

void VESSEL::SetSurfaceFrictionCoeff(double mu_lng, double mu_lat) const {
  if (auto* v = Own(vessel, HostCall::ClassSetup)) {
    v->cold->caps.friction[0] = mu_lng;
    v->cold->caps.friction[1] = mu_lat;
  }
}

void VESSEL::SetTouchdownPoints(const VECTOR3& pt1, const VECTOR3& pt2, const VECTOR3& pt3) const {
  if (auto* v = Own(vessel, HostCall::ClassSetup)) {
    // Three points at the origin look the same as the initial array; the flag shows that they were
    // declared.
    v->cold->caps.touchdownSet = true;
    v->cold->caps.touchdown[0] = pt1;
    v->cold->caps.touchdown[1] = pt2;
    v->cold->caps.touchdown[2] = pt3;
  }
}

void VESSEL::EnableTransponder(bool enable) const {
  if (auto* v = Own(vessel, HostCall::ClassSetup)) v->cold->caps.transponder = enable;
}

void VESSEL::AddBeacon(BEACONLIGHTSPEC* bs) {
  auto* v = Own(vessel, HostCall::ClassSetup);
  // The list keeps the pointer and not a copy, so the caller's spec must stay in place as long as
  // the list is read. Later changes to the spec show through World::Beacons.
  if (v != nullptr && bs != nullptr) v->cold->beacons.push_back(bs);
}

// Returns the index that SetMeshVisibilityMode takes: 0 for the first mesh, 1 for the second. A
// dead vessel gets the largest UINT, which the bounds check there turns away.
UINT VESSEL::AddMesh(MESHHANDLE hMesh, const VECTOR3* ofs) const {
  auto* v = Own(vessel, HostCall::ClassSetup);
  if (v == nullptr) return static_cast<UINT>(-1);
  sim::ClassCapsView::Mesh mesh;
  const auto* record = static_cast<const sim::MeshRecord*>(hMesh);
  // The mark is compared before the name is read. A null or unmarked handle still adds an entry,
  // with an empty name, so that the indices of later meshes stay in step with the calls.
  if (record != nullptr && record->magic == sim::kMeshMagic) mesh.name = record->name;
  if (ofs != nullptr) mesh.offset = *ofs;
  v->cold->caps.meshes.push_back(mesh);
  return static_cast<UINT>(v->cold->caps.meshes.size() - 1);
}

void VESSEL::SetMeshVisibilityMode(UINT meshidx, unsigned short mode) const {
  auto* v = Own(vessel, HostCall::ClassSetup);
  if (v != nullptr && meshidx < v->cold->caps.meshes.size())
    v->cold->caps.meshes[meshidx].visibilityMode = mode;
}

// ---------------------------------------------------------------- own state and frames

// A 64-bit build returns it const, as its SDK does (see hostapi.h).
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"
#endif
QOR_RETURNED_HANDLE OBJHANDLE VESSEL::GetHandle() const {
  auto* v = Own(vessel, HostCall::GetHandle);
  // Null for a dead vessel, although the member still holds its pointer. Self in VESSEL2 relies on
  // this to find out whether there is a vessel to act on.
  return v ? vessel : nullptr;
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

char* VESSEL::GetName() const {
  // The return type is a plain char*, so a literal will not do; the caller gets an empty string
  // instead of null. For a live vessel the pointer leads into its own record.
  static char none[1] = "";
  auto* v = Own(vessel, HostCall::GetName);
  return v ? v->name.data() : none;
}

char* VESSEL::GetClassNameA() const {
  static char none[1] = "";
  auto* v = Own(vessel, HostCall::GetClassNameA);
  return v ? v->className.data() : none;
}

void VESSEL::GetStatus(VESSELSTATUS& status) const {
  auto* v = Own(vessel, HostCall::GetStatus);
  if (v != nullptr) {
    sim::FillStatus(v, status);
  } else {
    // Clears the caller's struct, so that values from an earlier call are not taken for this
    // vessel's state.
    status = VESSELSTATUS{};
  }
}

bool VESSEL::GroundContact() const {
  auto* v = Own(vessel, HostCall::GroundContact);
  if (v == nullptr) return false;
  // groundContact has three states: negative means not set, and landed decides; 1 is contact and 0
  // is none. After SetGroundContact(h, false) a landed vessel therefore answers false.
  return v->groundContact < 0 ? v->landed : v->groundContact == 1;
}

bool VESSEL::GetHorizonAirspeedVector(VECTOR3& vel) const {
  auto* v = Own(vessel, HostCall::GetHorizonAirspeedVector);
  // Here vel is left as it was, unlike the getters below that write a zero vector; the caller must
  // look at the result first.
  if (v == nullptr) return false;
  vel = v->horizonAirspeed;
  return true;
}

void VESSEL::GetRotationMatrix(MATRIX3& R) const {
  auto* v = Own(vessel, HostCall::GetRotationMatrix);
  // Identity and not zeros, so that turning a vector by the fallback leaves it unchanged.
  R = v ? v->rot : sim::Identity();
}

void VESSEL::SetRotationMatrix(const MATRIX3& R) const {
  if (auto* v = Own(vessel, HostCall::SetRotationMatrix)) v->rot = R;
}

void VESSEL::GetAngularVel(VECTOR3& avel) const {
  auto* v = Own(vessel, HostCall::GetAngularVel);
  avel = v ? v->angvel : VECTOR3{};
}

void VESSEL::Local2Global(const VECTOR3& local, VECTOR3& global) const {
  auto* v = Own(vessel, HostCall::Local2Global);
  // Turns first, then shifts. With no rotation and the vessel at (100, 0, 0), local (1, 2, 3)
  // becomes (101, 2, 3).
  global = v ? sim::Add(sim::Mul(v->rot, local), v->pos) : VECTOR3{};
}

void VESSEL::Global2Local(const VECTOR3& global, VECTOR3& local) const {
  auto* v = Own(vessel, HostCall::Global2Local);
  // The steps of Local2Global undone in reverse: the position comes off first, then the turn. In
  // the other order the position would be turned as well.
  local = v ? sim::TMul(v->rot, sim::Sub(global, v->pos)) : VECTOR3{};
}

void VESSEL::Local2Rel(const VECTOR3& local, VECTOR3& rel) const {
  auto* v = Own(vessel, HostCall::Local2Rel);
  // The global point less Earth's position, still along the global axes. With no rotation, the
  // vessel at x = 10 and Earth at x = 4, local x = 1 gives 10 + 1 - 4 = 7.
  rel = v ? sim::Sub(sim::Add(sim::Mul(v->rot, local), v->pos), sim::H().earth.pos) : VECTOR3{};
}

void VESSEL::GlobalRot(const VECTOR3& rloc, VECTOR3& rglob) const {
  auto* v = Own(vessel, HostCall::GlobalRot);
  // For directions: the position does not enter, so the result is the same wherever the vessel is.
  rglob = v ? sim::Mul(v->rot, rloc) : VECTOR3{};
}
