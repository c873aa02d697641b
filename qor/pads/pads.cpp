/*
 * Selects a landing pad, holds and releases visitors on it, and moves the pad points with the
 * lifts. The pad beacons take their positions straight from the points, so moving a point moves
 * its light with no copy. The host's attachments follow only when PublishPoints passes the points
 * on, after FollowLifts has set their heights. CreateAttachments must come before that, as it
 * supplies the handles, and ResetPoints before it too, as it supplies x and z.
 */
#include "pads/pads.h"

#include <cmath>
#include <cstring>

namespace qor {

namespace {

constexpr double kReleaseSpeed = 2.2;

// Visitors hang on a pad by a point whose id starts with one of these.
const char* const kVisitorPrefixes[] = {"APR", "VAP", "VAC"};

// Matches the start of the id, case included, so APR1 passes and apr1 does not; null is refused
// first.
bool AcceptedId(const char* id) {
  if (id == nullptr) return false;
  for (const char* prefix : kVisitorPrefixes) {
    if (std::strncmp(id, prefix, std::strlen(prefix)) == 0) return true;
  }
  return false;
}

double Distance(const VECTOR3& a, const VECTOR3& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The host reads the beacon colours through pointers for as long as any base
// lives; every beacon is white.
VECTOR3 gBeaconColours[Pads::kBeaconCount] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1},
                                              {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};

constexpr DWORD kBeaconShape = BEACONSHAPE_STAR;
constexpr double kBeaconSize = 3.0;
constexpr double kBeaconFalloff = 0.4;
constexpr double kBeaconPeriod = 0.8;
constexpr double kBeaconDuration = 0.3;
constexpr double kBeaconStagger = 0.2;  // beacon n flashes (7 - n) * 0.2 s into the period

}  // namespace

// The heights have no initialiser in the class, and FollowLifts adds them to each lift's travel.
Pads::Pads() {
  for (double& h : baseHeights_) h = layout::kPadBaseHeight;
}

void Pads::CreateAttachments(VESSEL& base) {
  for (int i = 0; i < kCount; ++i) {
    const layout::PadSite& pad = layout::kPads[i];
    attachments_[i] =
        base.CreateAttachment(false, _V(pad.createdAtX, layout::kPadBaseHeight, pad.z),
                              kPadDirection, kPadRotation, pad.attachmentId, false);
  }
}

// Hands the host addresses inside this object, for the specs and their positions, so the object
// must stay put while the vessel lives.
void Pads::RegisterBeacons(VESSEL& base) {
  // Nothing moves beacons 6 and 7 and neither is ever lit; they rest at the origin.
  for (VECTOR3& pos : unlitBeaconPositions_) pos = _V(0, 0, 0);
  for (int i = 0; i < kBeaconCount; ++i) {
    BEACONLIGHTSPEC& beacon = beacons_[i];
    beacon.shape = kBeaconShape;
    // Indices 0 to 4 use the live pad points; 5 and 6 map to entries 0 and 1 of the unlit
    // positions.
    beacon.pos = i < kCount ? &points_[i] : &unlitBeaconPositions_[i - kCount];
    beacon.col = &gBeaconColours[i];
    beacon.size = kBeaconSize;
    beacon.falloff = kBeaconFalloff;
    beacon.period = kBeaconPeriod;
    beacon.duration = kBeaconDuration;
    // Beacon 1 gets 6 * 0.2 = 1.2 s, beacon 7 gets 0.
    beacon.tofs = (kBeaconCount - 1 - i) * kBeaconStagger;
    beacon.active = false;
    base.AddBeacon(&beacon);
  }
  beacons_[0].active = true;  // pad 1 is selected
}

// Moves the pad beacons at once; the attachments stay where they were created until PublishPoints
// runs.
void Pads::ResetPoints() {
  for (int i = 0; i < kCount; ++i)
    points_[i] = _V(layout::kPads[i].x, layout::kPadBaseHeight, layout::kPads[i].z);
}

void Pads::SelectNext() {
  // From index 4 the selection returns to 0, which keeps it valid as an index into the attachments
  // and beacons.
  selected_ = selected_ >= kCount - 1 ? 0 : selected_ + 1;
  for (int i = 0; i < kCount; ++i) beacons_[i].active = false;
  beacons_[selected_].active = true;
}

// Walks the vessels in host order and their to-parent points in index order, comparing global
// positions with the pad's. It does nothing before CreateAttachments has run.
void Pads::AttachToSelected(VESSEL& base) {
  ATTACHMENTHANDLE pad = attachments_[selected_];
  if (pad == nullptr) return;
  VECTOR3 local, dir, rot;
  base.GetAttachmentParams(pad, local, dir, rot);
  VECTOR3 padPoint;
  base.Local2Global(local, padPoint);

  const OBJHANDLE self = base.GetHandle();
  for (DWORD i = 0; i < oapiGetVesselCount(); ++i) {
    const OBJHANDLE vessel = oapiGetVesselByIndex(static_cast<int>(i));
    if (vessel == self) continue;
    VESSEL* visitor = oapiGetVesselInterface(vessel);
    if (visitor == nullptr) continue;
    const DWORD points = visitor->AttachmentCount(true);
    for (DWORD j = 0; j < points; ++j) {
      ATTACHMENTHANDLE point = visitor->GetAttachmentHandle(true, j);
      VECTOR3 pointLocal, pointDir, pointRot;
      visitor->GetAttachmentParams(point, pointLocal, pointDir, pointRot);
      VECTOR3 pointGlobal;
      visitor->Local2Global(pointLocal, pointGlobal);
      if (Distance(pointGlobal, padPoint) < attachRange_) {
        // The first point in range decides alone, whatever its id.
        if (AcceptedId(visitor->GetAttachmentId(point))) base.AttachChild(vessel, pad, point);
        // Leaves both loops: a refused id ends the search just as an accepted one does.
        return;
      }
    }
  }
}

void Pads::ReleaseSelected(VESSEL& base) {
  ATTACHMENTHANDLE pad = attachments_[selected_];
  if (pad != nullptr) base.DetachChild(pad, kReleaseSpeed);
}

void Pads::FollowLifts(const double lifts[kCount]) {
  // Computed afresh from the base height, so no error builds up from frame to frame.
  for (int i = 0; i < kCount; ++i) points_[i].y = layout::kLiftTravel * lifts[i] + baseHeights_[i];
}

}  // namespace qor
