/*
 * Lets a base hold other vessels on its pads through host attachment points, and keeps those
 * points and the pad beacons at lift height. The state is the PadState inside the QOR, written
 * through PadWriter. CreatePadAttachments and ResetPadPoints have to run before UpdatePadPoints,
 * which needs the handles from the first and the x and z from the second. Beacon positions are a
 * separate array that the host reads through pointers, so a change to the points ends with a copy
 * into it.
 */
#include "pads/pad_attachment.h"

#include <cmath>
#include <cstring>

#include "mechanisms/door_state_machine.h"
#include "module/qor.h"
#include "pads/pad_writer.h"

namespace {

struct PadRow {
  const char* id;
  VECTOR3 createdAt;  // where class set-up creates the attachment
  double x, z;        // the pad point in the base frame; y follows the lift
};

// Pad 2's attachment is created 1.98 m off its pad; the first frame puts it
// onto the pad point.
const PadRow kPads[kPadCount] = {
    {"1", {-11.08, -21.143, 578.06}, -11.08, 578.06},
    {"2", {-681.83, -21.143, 69.81}, -683.81, 69.81},
    {"3", {-678.7, -21.143, -280.51}, -678.7, -280.51},
    {"4", {157.03, -21.143, -619.5}, 157.03, -619.5},
    {"5", {781.51, -21.143, 28.08}, 781.51, 28.08},
};

// Start value of both the base heights and the pad points. With the default travel of 17.281, a
// lift position of 1 gives -21.143 + 17.281 = -3.862.
constexpr double kStartHeight = -21.143;
constexpr double kReleaseSpeed = 2.2;

// Visitors hang on a pad by a point whose id starts with one of these.
const char* const kVisitorPrefixes[] = {"APR", "VAP", "VAC"};

const VECTOR3 kPadDirection = {0, 1, 0};
const VECTOR3 kPadRotation = {0, 0, 1};

// Compares the prefix alone, case included: VAP01 passes, vap01 and XVAP do not. A null id is
// refused before strncmp can read it.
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

// Copies five of the seven positions; the last two belong to beacons 6 and 7 and stay as
// RegisterBeacons set them.
void CopyPointsToBeacons(PadState& pads) {
  const VECTOR3* points = PadWriter::Points(pads);
  VECTOR3* beacons = PadWriter::BeaconPositions(pads);
  for (int i = 0; i < kPadCount; ++i) beacons[i] = points[i];
}

// Null for an index outside 0 to 4 and also before CreatePadAttachments has filled the handles, so
// callers need just one test.
ATTACHMENTHANDLE SelectedPadAttachment(const QOR& base) {
  const int pad = SelectedPad(base);
  if (pad < 0 || pad >= kPadCount) return nullptr;
  return base.pads.Attachment(pad);
}

// The host reads the beacon colours through pointers for as long as any base
// lives; every beacon is white.
VECTOR3 beaconColours[kBeaconCount] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1},
                                       {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};

constexpr DWORD kBeaconShape = BEACONSHAPE_STAR;
constexpr double kBeaconSize = 3.0;
constexpr double kBeaconFalloff = 0.4;
constexpr double kBeaconPeriod = 0.8;
constexpr double kBeaconDuration = 0.3;
constexpr double kBeaconStagger = 0.2;  // beacon n flashes (7 - n) * 0.2 s into the period

}  // namespace

PadState::PadState() {
  for (double& h : padBaseHeights_) h = kStartHeight;
}

int SelectedPad(const QOR& base) { return base.pads.SelectedPad(); }

void CreatePadAttachments(QOR& base) {
  ATTACHMENTHANDLE* attachments = PadWriter::Attachments(base.pads);
  for (int i = 0; i < kPadCount; ++i) {
    // The first false makes the base the parent side; visitors must offer the opposite kind, which
    // AttachToSelectedPad asks for with true.
    attachments[i] = base.CreateAttachment(false, kPads[i].createdAt, kPadDirection, kPadRotation,
                                           kPads[i].id, false);
  }
}

void RegisterBeacons(QOR& base) {
  PadState& pads = base.pads;
  VECTOR3* positions = PadWriter::BeaconPositions(pads);
  BEACONLIGHTSPEC* beacons = PadWriter::Beacons(pads);
  int32_t& counter = PadWriter::BeaconCounter(pads);
  // Nothing moves beacons 6 and 7 and neither is ever lit; they rest at the origin.
  positions[5] = _V(0, 0, 0);
  positions[6] = _V(0, 0, 0);
  for (counter = 0; counter < kBeaconCount; ++counter) {
    const int i = counter;
    BEACONLIGHTSPEC& beacon = beacons[i];
    beacon.shape = kBeaconShape;
    beacon.pos = &positions[i];
    beacon.col = &beaconColours[i];
    beacon.size = kBeaconSize;
    beacon.falloff = kBeaconFalloff;
    beacon.period = kBeaconPeriod;
    beacon.duration = kBeaconDuration;
    // Offsets fall from 6 * 0.2 = 1.2 s for beacon 1 to 0 for beacon 7.
    beacon.tofs = (kBeaconCount - 1 - i) * kBeaconStagger;
    beacon.active = false;
    // The host keeps this address, so the spec must stay in place as long as the vessel lives. It
    // is also why changing active later takes effect without another call.
    base.AddBeacon(&beacon);
  }
  beacons[0].active = true;  // pad 1 is selected
}

void SelectNextPad(QOR& base) {
  int32_t& selected = PadWriter::SelectedPad(base.pads);
  BEACONLIGHTSPEC* beacons = PadWriter::Beacons(base.pads);
  // Indices run 0, 1, 2, 3, 4 and back to 0.
  selected = selected >= kPadCount - 1 ? 0 : selected + 1;
  for (int i = 0; i < kPadCount; ++i) beacons[i].active = false;
  beacons[selected].active = true;
}

void ResetPadPoints(QOR& base) {
  VECTOR3* points = PadWriter::Points(base.pads);
  for (int i = 0; i < kPadCount; ++i) points[i] = _V(kPads[i].x, kStartHeight, kPads[i].z);
  CopyPointsToBeacons(base.pads);
}

void AttachToSelectedPad(QOR& base) {
  ATTACHMENTHANDLE pad = SelectedPadAttachment(base);
  if (pad == nullptr) return;
  VECTOR3 local, dir, rot;
  // Asks the host for the point, so the search uses the height last set by UpdatePadPoints.
  base.GetAttachmentParams(pad, local, dir, rot);
  VECTOR3 padPoint;
  // Base and visitor each have their own frame; distances only make sense once both points are
  // global.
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
      // Strictly less: a point at exactly the range, 100 m by default, is out.
      if (Distance(pointGlobal, padPoint) < PadWriter::AttachRange(base.pads)) {
        // The first point in range decides alone, whatever its id.
        if (AcceptedId(visitor->GetAttachmentId(point))) base.AttachChild(vessel, pad, point);
        // Ends both loops, so the choice follows the host's vessel order and a nearer point later
        // in the list is not tried.
        return;
      }
    }
  }
}

void ReleaseSelectedPad(QOR& base) {
  ATTACHMENTHANDLE pad = SelectedPadAttachment(base);
  if (pad != nullptr) base.DetachChild(pad, kReleaseSpeed);
}

void UpdatePadPoints(QOR& base) {
  PadState& pads = base.pads;
  VECTOR3* points = PadWriter::Points(pads);
  const double travel = PadWriter::LiftTravel(pads);
  double lifts[kPadCount];
  PadLiftPositions(base, lifts);
  for (int i = 0; i < kPadCount; ++i) {
    // Only y changes here; x and z stay as ResetPadPoints left them.
    points[i].y = travel * lifts[i] + PadWriter::BaseHeight(pads, i);
    base.SetAttachmentParams(pads.Attachment(i), points[i], kPadDirection, kPadRotation);
  }
  CopyPointsToBeacons(pads);
}
