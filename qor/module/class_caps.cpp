// What the base is: mass, size, drag, inertia, touchdown points, pad
// attachments, beacons, crew and mesh.
#include "cameras/camera_views.h"
#include "crew/base_crew.h"
#include "module/qor.h"
#include "pads/pad_attachment.h"

namespace {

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

constexpr double kMomentScale = 0.0001;
constexpr unsigned short kMeshVisibility = 0x13;
const char* const kMeshName = "DUNEHOLD3.19";

void SetPhysicalParameters(QOR& base) {
  base.SetSize(1623);
  base.SetEmptyMass(1.5e12);
  base.SetCW(0.3, 0.3, 0.6, 0.9);
  base.SetWingAspect(0.7);
  base.SetWingEffectiveness(2.5);
  base.SetCrossSections(_V(29135.87, 564320.83, 29280.31));
  base.SetRotDrag(_V(0.6, 0.6, 0.35));
  if (base.GetFlightModel() >= 1) {
    base.SetPitchMomentScale(kMomentScale);
    base.SetBankMomentScale(kMomentScale);
  }
  base.SetPMI(_V(61384.83, 147645.09, 86588.43));
  base.SetTrimScale(0.05);
  base.SetCameraOffset(CameraViewOffset(0));
  base.SetSurfaceFrictionCoeff(0.07, 0.4);
  // Just below the pads' base height of -21.143.
  base.SetTouchdownPoints(_V(0, -21.146, 290), _V(-240, -21.146, -250), _V(240, -21.146, -250));
  base.EnableTransponder(true);
}

void RegisterBeacons(QOR& base) {
  // Nothing moves beacons 6 and 7 and neither is ever lit; they rest at the origin.
  base.beaconPositions[5] = _V(0, 0, 0);
  base.beaconPositions[6] = _V(0, 0, 0);
  for (base.beaconCounter = 0; base.beaconCounter < kBeaconCount; ++base.beaconCounter) {
    const int i = base.beaconCounter;
    BEACONLIGHTSPEC& beacon = base.beacons[i];
    beacon.shape = kBeaconShape;
    beacon.pos = &base.beaconPositions[i];
    beacon.col = &beaconColours[i];
    beacon.size = kBeaconSize;
    beacon.falloff = kBeaconFalloff;
    beacon.period = kBeaconPeriod;
    beacon.duration = kBeaconDuration;
    beacon.tofs = (kBeaconCount - 1 - i) * kBeaconStagger;
    beacon.active = false;
    base.AddBeacon(&beacon);
  }
}

}  // namespace

void QOR::clbkSetClassCaps(FILEHANDLE cfg) {
  SetPhysicalParameters(*this);
  CreatePadAttachments(*this);
  RegisterBeacons(*this);
  beacons[0].active = true;  // pad 1 is selected
  selectedCrewSlot = 0;
  ResetPadPoints(*this);
  CrewSetup(*this);
  const UINT mesh = AddMesh(oapiLoadMeshGlobal(kMeshName));
  SetMeshVisibilityMode(mesh, kMeshVisibility);
}
