// The base object: construction, destruction and the callbacks that hand
// over to the crew and sound code.
#include "module/qor.h"

#include "crew/base_crew.h"
#include "mechanisms/animations.h"
#include "sound/base_sounds.h"

QOR::QOR(OBJHANDLE hObj, int fmodel) : VESSEL2(hObj, fmodel) { DefineAnimations(*this); }

void QOR::clbkPostCreation() { SetupBaseSounds(*this); }

void QOR::clbkVisualCreated(VISHANDLE vis, int refcount) { CrewGreeting(*this); }
