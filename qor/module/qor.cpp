// The base object: construction, destruction and the callbacks that hand
// over to the crew and sound code.
#include "module/qor.h"

#include "crew/base_crew.h"
#include "mechanisms/animations.h"
#include "sound/base_sounds.h"

QOR::QOR(OBJHANDLE hObj, int fmodel)
    : VESSEL2(hObj, fmodel), mainDoorComponents{MainDoorComponent(0), MainDoorComponent(1)} {
  doorSpeed = 0.25;
  liftSpeed = 0.2;
  for (int i = 0; i < kMechanismCount; ++i) {
    mechanismStates[i] = DoorState::Closed;
    mechanismPositions[i] = 0.0;
  }
  selectedPadIndex = 0;
  cameraViewIndex = 0;
  activeAirlockIndex = 0;
  appliedAirlockIndex = 0;
  soundId = -1;
  for (int i = 0; i < kPadCount; ++i) padBaseHeights[i] = -21.143;
  liftTravel = 17.281;
  attachRange = 100.0;
  DefineAnimations(*this);
}

void QOR::clbkPostCreation() { SetupBaseSounds(*this); }

void QOR::clbkVisualCreated(VISHANDLE vis, int refcount) { CrewGreeting(*this); }
