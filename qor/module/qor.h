// The base: the composition root of one surface base. It owns its parts and
// hands each what it needs; the callbacks the host calls are in qor.cpp.
//
// Module-wide state, shared by every base of the process (what the host
// keeps pointers to for as long as the module lives, the crew link table,
// the sound add-on's client), is named gName and lives at namespace scope
// in the file of the part it belongs to; everything else is a base's own.
#pragma once

#include "cameras/camera_views.h"
#include "crew/base_crew.h"
#include "hostapi.h"
#include "mechanisms/mechanisms.h"
#include "module/message_line.h"
#include "pads/pads.h"
#include "sound/base_sounds.h"

namespace qor {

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

  // What a check from outside may read.
  const Mechanisms& ItsMechanisms() const { return mechanisms_; }
  const CrewManager& ItsCrew() const { return crew_.Roster(); }
  const MessageLine& ItsMessage() const { return message_; }

 private:
  Mechanisms mechanisms_;
  Pads pads_;
  Camera camera_;
  BaseCrew crew_;
  MessageLine message_;
  BaseSounds sounds_;
};

}  // namespace qor
