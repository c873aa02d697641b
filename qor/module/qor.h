// The base: one QOR object holds all state of one surface base, a group per
// subsystem; each subsystem works on the base through its own header.
#pragma once

#include "cameras/camera_views.h"
#include "crew/base_crew.h"
#include "crew/crew_manager.h"
#include "hostapi.h"
#include "mechanisms/door_state_machine.h"
#include "module/message_line.h"
#include "pads/pad_attachment.h"
#include "sound/base_sounds.h"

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

  // The base's state, a group per subsystem. Each group's fields are its
  // own, written only through its subsystem's functions (see each header);
  // everything here starts with its value before the first callback.
  MechanismState mechanisms;
  PadState pads;
  CameraState camera;
  CrewSelection crewSelection;
  CrewManager crew;
  MessageLine message;
  SoundState sound;
};
