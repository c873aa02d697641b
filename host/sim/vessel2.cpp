// VESSEL2: what the host does for a vessel that does not override a callback.
// The defaults use the host's own routines, so they count as no module call.
#include "internal.h"

// The base constructor sets version to 0, so the 1 has to be assigned after it has run.
VESSEL2::VESSEL2(OBJHANDLE hVessel, int fmodel) : VESSEL(hVessel, fmodel) { version = 1; }

namespace {
// Finds the host record behind an interface. GetHandle goes through Own and would be counted as a
// call by the module, so the Uncounted object has to live until it has returned. The result can be
// null, and each default below checks for that.
sim::Vessel* Self(const VESSEL* v) {
  sim::Uncounted uncounted;
  return sim::AsVessel(v->GetHandle());
}
}  // namespace

void VESSEL2::clbkSetClassCaps(FILEHANDLE) {}

void VESSEL2::clbkSaveState(FILEHANDLE scn) {
  auto* w = static_cast<sim::ScenarioWriter*>(scn);
  sim::Vessel* v = Self(this);
  // The handle arrives as an untyped pointer; the mark must match before it is used as a writer.
  // Otherwise nothing is written.
  if (v != nullptr && w != nullptr && w->magic == sim::kWriterMagic) sim::SaveDefault(v, w);
}

void VESSEL2::clbkLoadStateEx(FILEHANDLE scn, void* status) {
  auto* r = static_cast<sim::ScenarioReader*>(scn);
  sim::Vessel* v = Self(this);
  if (v == nullptr || r == nullptr || r->magic != sim::kReaderMagic) return;
  // Each line goes to the host's own parser until ReadNextLine reports the end of the block.
  // ParseLine gets the caller's status along with the vessel.
  char* line = nullptr;
  while (sim::ReadNextLine(r, line)) sim::ParseLine(v, line, static_cast<VESSELSTATUS*>(status));
}

void VESSEL2::clbkSetStateEx(const void* status) {
  sim::Vessel* v = Self(this);
  // A null status leaves the vessel's state as it is.
  if (v != nullptr && status != nullptr)
    sim::ApplyStatus(v, *static_cast<const VESSELSTATUS*>(status));
}

void VESSEL2::clbkPostCreation() {}
void VESSEL2::clbkFocusChanged(bool, OBJHANDLE, OBJHANDLE) {}
void VESSEL2::clbkPreStep(double, double, double) {}
void VESSEL2::clbkPostStep(double, double, double) {}
bool VESSEL2::clbkPlaybackEvent(double, double, const char*, const char*) { return false; }
void VESSEL2::clbkVisualCreated(VISHANDLE, int) {}
void VESSEL2::clbkVisualDestroyed(VISHANDLE, int) {}

// The host's own HUD draws no text here; it is only recorded.
void VESSEL2::clbkDrawHUD(int, const HUDPAINTSPEC*, HDC) {
  // World::DefaultHudDraws returns this count, so an override that also calls the base adds one
  // each time.
  if (sim::Vessel* v = Self(this)) ++v->cold->defaultHudDraws;
}

void VESSEL2::clbkRCSMode(int) {}
void VESSEL2::clbkADCtrlMode(DWORD) {}
void VESSEL2::clbkHUDMode(int) {}
void VESSEL2::clbkMFDMode(int, int) {}
void VESSEL2::clbkNavMode(int, bool) {}
void VESSEL2::clbkDockEvent(int, OBJHANDLE) {}
void VESSEL2::clbkAnimate(double) {}
int VESSEL2::clbkConsumeDirectKey(char*) { return 0; }
// DeliverKey passes this value on, so KeyDown on a vessel without an override returns 0, the same
// as with no focus vessel.
int VESSEL2::clbkConsumeBufferedKey(DWORD, bool, char*) { return 0; }
bool VESSEL2::clbkLoadGenericCockpit() { return false; }
bool VESSEL2::clbkLoadPanel(int) { return false; }
bool VESSEL2::clbkPanelMouseEvent(int, int, int, int) { return false; }
bool VESSEL2::clbkPanelRedrawEvent(int, int, void*) { return false; }
bool VESSEL2::clbkLoadVC(int) { return false; }
bool VESSEL2::clbkVCMouseEvent(int, int, VECTOR3&) { return false; }
bool VESSEL2::clbkVCRedrawEvent(int, int, void*) { return false; }
