// The base: one QOR object holds all state of one surface base. Subsystems
// work on it through their own headers; the fields are plain, in the order
// the base keeps them.
#pragma once

#include <cstdint>

#include "crew/crew_manager.h"
#include "hostapi.h"

// Status of every mechanism.
enum class DoorState : int32_t { Closed = 0, Open = 1, Closing = 2, Opening = 3 };

constexpr int kPadCount = 5;
constexpr int kMechanismCount = 21;
constexpr int kAnimationCount = 33;
constexpr int kBeaconCount = 7;
constexpr int kCameraViewCount = 8;
constexpr int kMessageLineSize = 1000;

// The host destroys a base through ovcExit, which knows it for a QOR.
class QOR final : public VESSEL2 {
 public:
  QOR(OBJHANDLE hObj, int fmodel);

  void clbkSetClassCaps(FILEHANDLE cfg) override;
  void clbkSaveState(FILEHANDLE scn) override;
  void clbkLoadStateEx(FILEHANDLE scn, void* status) override;
  void clbkPostCreation() override;
  void clbkFocusChanged(bool getfocus, OBJHANDLE hNewVessel, OBJHANDLE hOldVessel) override;
  void clbkPostStep(double simt, double simdt, double mjd) override;
  void clbkVisualCreated(VISHANDLE vis, int refcount) override;
  void clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, HDC hDC) override;
  int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) override;

  // Mechanism states, in this order: main door; pad airlock doors 2, 3, 4, 5;
  // pad airlock door 1; pad doors 1 to 5; pad lift 5; pad lifts 1 to 4;
  // pad hatches 1 to 5.
  DoorState mechanismStates[kMechanismCount];
  CrewManager crew;
  int32_t selectedCrewSlot;
  int32_t crewSetupResult;
  char messageLine[kMessageLineSize];
  int32_t beaconCounter;
  TEXTMETRICA hudTextMetrics;
  MGROUP_TRANSLATE mainDoorComponents[2];  // right first stage (221), left outer (219)
  // Animation ids, in this order: pad airlock doors 2, 3, 4, 5; pad airlock
  // door 1; pad lift 5; pad lifts 1 to 4; pad doors 1 to 5, two leaves each;
  // pad hatches 1 to 5, -z leaf then +z leaf; main door 33, 31, 32.
  UINT animationIds[kAnimationCount];
  int32_t cameraViewIndex;
  int32_t selectedPadIndex;
  int32_t soundId;
  // Mechanism positions, in this order: pad hatches 1 to 5; pad doors 1 to 5;
  // pad airlock doors 2, 3, 4, 5; pad airlock door 1; main door; pad lift 5;
  // pad lifts 1 to 4.
  double mechanismPositions[kMechanismCount];
  double padBaseHeights[kPadCount];
  double liftTravel;
  double doorSpeed;
  double liftSpeed;
  double attachRange;
  int32_t activeAirlockIndex;
  int32_t appliedAirlockIndex;
  ATTACHMENTHANDLE padAttachments[kPadCount];
  BEACONLIGHTSPEC beacons[kBeaconCount];
  VECTOR3 padPoints[kPadCount];
  // Pad beacons 1 to 5, then the position storage of beacons 6 and 7.
  VECTOR3 beaconPositions[kBeaconCount];
};
