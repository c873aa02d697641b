#include "pads/pad_attachment.h"

#include <cmath>
#include <cstring>

#include "mechanisms/door_state_machine.h"
#include "module/qor.h"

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

constexpr double kStartHeight = -21.143;
constexpr double kReleaseSpeed = 2.2;

// Visitors hang on a pad by a point whose id starts with one of these.
const char* const kVisitorPrefixes[] = {"APR", "VAP", "VAC"};

const VECTOR3 kPadDirection = {0, 1, 0};
const VECTOR3 kPadRotation = {0, 0, 1};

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

void CopyPointsToBeacons(QOR& base) {
  for (int i = 0; i < kPadCount; ++i) base.beaconPositions[i] = base.padPoints[i];
}

ATTACHMENTHANDLE SelectedPadAttachment(const QOR& base) {
  const int pad = base.selectedPadIndex;
  if (pad < 0 || pad >= kPadCount) return nullptr;
  return base.padAttachments[pad];
}

}  // namespace

void CreatePadAttachments(QOR& base) {
  for (int i = 0; i < kPadCount; ++i) {
    base.padAttachments[i] = base.CreateAttachment(false, kPads[i].createdAt, kPadDirection,
                                                   kPadRotation, kPads[i].id, false);
  }
}

void ResetPadPoints(QOR& base) {
  for (int i = 0; i < kPadCount; ++i) base.padPoints[i] = _V(kPads[i].x, kStartHeight, kPads[i].z);
  CopyPointsToBeacons(base);
}

void AttachToSelectedPad(QOR& base) {
  ATTACHMENTHANDLE pad = SelectedPadAttachment(base);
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
      if (Distance(pointGlobal, padPoint) < base.attachRange) {
        // The first point in range decides alone, whatever its id.
        if (AcceptedId(visitor->GetAttachmentId(point))) base.AttachChild(vessel, pad, point);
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
  double lifts[kPadCount];
  PadLiftPositions(base, lifts);
  for (int i = 0; i < kPadCount; ++i) {
    base.padPoints[i].y = base.liftTravel * lifts[i] + base.padBaseHeights[i];
    base.SetAttachmentParams(base.padAttachments[i], base.padPoints[i], kPadDirection,
                             kPadRotation);
  }
  CopyPointsToBeacons(base);
}
