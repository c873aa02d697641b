// The nine callbacks the host calls on a base, each handing over to the parts
// in the order the base has always used.
#include "module/qor.h"

#include "commands/key_commands.h"
#include "module/physical.h"
#include "pads/hud_block.h"

namespace qor {

// The animations are defined during construction, so their ids are there before a frame can step
// the mechanisms.
QOR::QOR(OBJHANDLE hObj, int fmodel) : VESSEL2(hObj, fmodel) {
  mechanisms_.DefineAnimations(*this);
}

void QOR::clbkSetClassCaps(FILEHANDLE cfg) {
  SetPhysicalParameters(*this);
  pads_.CreateAttachments(*this);
  pads_.RegisterBeacons(*this);
  crew_.ResetSelection();
  pads_.ResetPoints();
  crew_.Setup(GetHandle(), message_);
  AddBaseMesh(*this);
}

void QOR::clbkSaveState(FILEHANDLE scn) {
  // A transfer that has arrived since the last frame is not saved as waiting.
  crew_.Roster().SettlePendingTransfer(PendingCheck::kInSave);
  SaveDefaultState(scn);
  crew_.Roster().SaveCrewRecords(scn);
  crew_.Roster().SavePendingTransfer(scn);
}

void QOR::clbkLoadStateEx(FILEHANDLE scn, void* status) {
  char* line = nullptr;
  while (oapiReadScenario_nextline(scn, line)) {
    CrewManager& roster = crew_.Roster();
    // A loader that returns 1 has taken the line. The second is tried only if the first did not,
    // and a line neither takes goes to the host's own parser.
    if (roster.LoadCrewRecord(line) == 1 || roster.LoadPendingTransfer(line) == 1) continue;
    ParseScenarioLineEx(line, status);
  }
}

void QOR::clbkPostCreation() { sounds_.Setup(GetHandle()); }

void QOR::clbkFocusChanged(bool getfocus, OBJHANDLE hNewVessel, OBJHANDLE hOldVessel) {
  // Gaining the focus needs nothing here, since the next frame's step shows the message.
  if (!getfocus) MessageLine::ClearHostLine();
}

void QOR::clbkPostStep(double simt, double simdt, double mjd) {
  crew_.ReportArrivals(message_);
  crew_.ReportReturnedCrew(message_, simdt);
  crew_.CheckForCrash(*this, message_);
  // Comes after the three calls that may write a message, so their text appears in the same frame.
  if (GetHandle() == oapiGetFocusObject()) message_.Show();
  // Lift positions change only in Step, so the pads need to follow them only on frames that run
  // it.
  if (mechanisms_.UnderWay()) {
    mechanisms_.Step(*this, simdt, pads_.Selected());
    double lifts[Pads::kCount];
    mechanisms_.LiftPositions(lifts);
    pads_.FollowLifts(lifts);
  }
  // Runs on every frame, also at rest, and after FollowLifts so that it works from this frame's
  // lift positions.
  pads_.PublishPoints(*this);
}

void QOR::clbkVisualCreated(VISHANDLE vis, int refcount) { crew_.Greet(message_); }

void QOR::clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, HDC hDC) {
  VESSEL2::clbkDrawHUD(mode, hps, hDC);
  DrawHudBlock(*this, hDC, camera_.View(), pads_);
}

int QOR::clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) {
  // A key release is reported as not consumed; commands run on the press alone.
  if (!down) return 0;
  return RunKeyCommand(key, {*this, mechanisms_, pads_, camera_, crew_, message_, sounds_});
}

}  // namespace qor
