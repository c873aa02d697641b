/*
 * Gives the host the base's fixed physical figures and its mesh through calls on the vessel,
 * keeping nothing itself. The class caps callback sets the figures first and adds the mesh last.
 */
#include "module/physical.h"

#include "cameras/camera_views.h"

namespace qor {

namespace {

constexpr double kMomentScale = 0.0001;
constexpr unsigned short kMeshVisibility = 0x13;
const char* const kMeshName = "DUNEHOLD3.19";

}  // namespace

void SetPhysicalParameters(VESSEL& base) {
  base.SetSize(1623);
  base.SetEmptyMass(1.5e12);
  base.SetCW(0.3, 0.3, 0.6, 0.9);
  base.SetWingAspect(0.7);
  base.SetWingEffectiveness(2.5);
  base.SetCrossSections(_V(29135.87, 564320.83, 29280.31));
  base.SetRotDrag(_V(0.6, 0.6, 0.35));
  // With flight model 0 the two moment scales are left untouched.
  if (base.GetFlightModel() >= 1) {
    base.SetPitchMomentScale(kMomentScale);
    base.SetBankMomentScale(kMomentScale);
  }
  base.SetPMI(_V(61384.83, 147645.09, 86588.43));
  base.SetTrimScale(0.05);
  base.SetCameraOffset(Camera::ViewOffset(0));
  base.SetSurfaceFrictionCoeff(0.07, 0.4);
  // Just below the pads' base height of -21.143.
  base.SetTouchdownPoints(_V(0, -21.146, 290), _V(-240, -21.146, -250), _V(240, -21.146, -250));
  base.EnableTransponder(true);
}

void AddBaseMesh(VESSEL& base) {
  // The visibility call needs the index that AddMesh returns, so the mesh has to be added first.
  const UINT mesh = base.AddMesh(oapiLoadMeshGlobal(kMeshName));
  base.SetMeshVisibilityMode(mesh, kMeshVisibility);
}

}  // namespace qor
