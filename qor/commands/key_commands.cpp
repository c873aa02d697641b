// The base's whole command set: one buffered key per command.
#include "cameras/camera_views.h"
#include "crew/base_crew.h"
#include "crew/crew_addon.h"
#include "mechanisms/door_state_machine.h"
#include "module/message_line.h"
#include "module/qor.h"
#include "pads/pad_attachment.h"
#include "sound/base_sounds.h"

namespace {

// Shown by key S: the base advertises a fixed number of seats.
constexpr int kAdvertisedSeats = 99;

void SelectCrewMember(QOR& base, int step) {
  const int count = base.crew.MemberCount();
  if (count == 0) {
    SetMessage(base, "Sorry no one aboard unable to select");
    return;
  }
  const int slot = StepCrewSelection(base, step);
  const char* format =
      step > 0 ? "Slot %i  %s \"%s\" aged %i Selected for EVA or Transfer, please press \"E\" to "
                 "EVA \"ESC\" to eject"
               : "Slot %i %s \"%s\" aged %i Selected for EVA or Transfer, please press \"E\" to "
                 "EVA \"ESC\" to eject";
  WriteMessage(base, format, slot, base.crew.MemberRole(slot), base.crew.MemberName(slot),
               base.crew.MemberAge(slot));
}

void ShipInformation(QOR& base) {
  const int count = base.crew.MemberCount();
  WriteMessage(base, "%i souls aboard ship %s, %i seats available", count, base.GetName(),
               kAdvertisedSeats - count);
}

// What an EVA result tells the operator, and what it puts in the message.
enum class EvaArgument { None, LastLeftName, WebAddress };

struct EvaOutcome {
  int result;
  const char* format;
  EvaArgument argument;
  bool resetsSlot;
};

const EvaOutcome kEvaOutcomes[] = {
    {kEvaTransferred, "Transfer to docked ship Ok - %s transfered", EvaArgument::LastLeftName,
     true},
    {kEvaLeft, "EVA OK - %s left the ship", EvaArgument::LastLeftName, true},
    {kEvaNobodyAboard, "Error, no one on board, unable to EVA", EvaArgument::None, false},
    {kEvaAirlockClosed, "Error, airlock is closed, unable to EVA", EvaArgument::None, false},
    {kEvaReceiverAirlockClosed, "Error, docked ship's airlock is closed, unable to transfer",
     EvaArgument::None, false},
    {kEvaReceiverFull, "Error, docked ship is already full transfer failed", EvaArgument::None,
     false},
    {kEvaNoSuchMember, "Error, no crew by this name in ship", EvaArgument::None, false},
    {kEvaReceiverTakesNoCrew, "Error, docked ship do not use UMmu 1.5, ask author to add it See %s",
     EvaArgument::WebAddress, false},
    {kEvaFailed, "Misc error with UMMU See %s to install it again", EvaArgument::WebAddress, false},
};

void EvaSelected(QOR& base) {
  const int result = EvaWithRoleMesh(base, base.crew.MemberName(base.crewSelection.SelectedSlot()));
  for (const EvaOutcome& outcome : kEvaOutcomes) {
    if (outcome.result != result) continue;
    switch (outcome.argument) {
      case EvaArgument::None:
        SetMessage(base, outcome.format);
        break;
      case EvaArgument::LastLeftName:
        WriteMessage(base, outcome.format, base.crew.LastLeftName());
        break;
      case EvaArgument::WebAddress:
        WriteMessage(base, outcome.format, kCrewAddonWebAddress);
        break;
    }
    if (outcome.resetsSlot) ResetCrewSelection(base);
    return;
  }
}

void EjectSelected(QOR& base) {
  if (base.crew.Eject(base.crew.MemberName(base.crewSelection.SelectedSlot())) == kEvaLeft) {
    WriteMessage(base, "%s EJECTED", base.crew.LastLeftName());
  }
  ResetCrewSelection(base);
}

void CycleAirlock(QOR& base, int step) {
  CycleActiveAirlock(base, step);
  WriteMessage(base, "Active dock number changed to: Airlock%d",
               base.crewSelection.ActiveAirlock() + 1);
  ApplyAirlock(base);
}

// The crew state decides EVA; the animated door follows its own state, so a
// door still moving reverses while the crew state flips.
void OpenOrCloseAirlock(QOR& base) {
  base.crew.SetAirlockOpen(base.crew.GetAirlockOpen() == 0 ? 1 : 0);
  ToggleAirlockDoor(base, base.crewSelection.ActiveAirlock());
  PlayBaseWave(base, kWaveAirlock);
  const char* format =
      base.crew.GetAirlockOpen() == 1 ? "Pad Airlock%d is now open" : "Pad Airlock%d is now closed";
  WriteMessage(base, format, base.crewSelection.ActiveAirlock() + 1);
}

void SetMmuMesh(QOR& base) {
  base.crew.SetCrewVesselMesh("mmu");
  SetMessage(base, "Mesh changed");
}

void PadDoors(QOR& base) {
  ToggleSelectedPadDoors(base);
  PlayBaseWave(base, kWaveDoor);
}

// The lift runs only through a fully open hatch... A hatch told to close, or a
// lift told to rise, before the next frame still reads fully open or fully
// down; letting the other start then would strand the lift just above the
// bottom behind a shut hatch, with both interlocks refusing for good.
void PadLift(QOR& base) {
  if (PadHatchPosition(base, SelectedPad(base)) != 1.0) return;
  if (PadHatchClosing(base, SelectedPad(base))) return;
  PlayBaseWave(base, kWaveLift);
  ToggleSelectedPadLift(base);
}

// ...and the hatch moves only over a lift that is fully down.
void PadHatch(QOR& base) {
  if (PadLiftPosition(base, SelectedPad(base)) != 0.0) return;
  if (PadLiftRising(base, SelectedPad(base))) return;
  PlayBaseWave(base, kWaveAirlock);
  ToggleSelectedPadHatch(base);
}

}  // namespace

int QOR::clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) {
  if (!down) return 0;
  switch (key) {
    case OAPI_KEY_ESCAPE:
      EjectSelected(*this);
      return 1;
    case OAPI_KEY_1:
      SelectCrewMember(*this, +1);
      return 1;
    case OAPI_KEY_2:
      SelectCrewMember(*this, -1);
      return 1;
    case OAPI_KEY_9:
      CycleAirlock(*this, +1);
      return 0;
    case OAPI_KEY_0:
      CycleAirlock(*this, -1);
      return 0;
    case OAPI_KEY_W:
      SelectNextPad(*this);
      return 1;
    case OAPI_KEY_E:
      EvaSelected(*this);
      return 1;
    case OAPI_KEY_O:
      PadHatch(*this);
      return 1;
    case OAPI_KEY_A:
      OpenOrCloseAirlock(*this);
      return 0;
    case OAPI_KEY_S:
      ShipInformation(*this);
      return 1;
    case OAPI_KEY_D:
      PadDoors(*this);
      return 1;
    case OAPI_KEY_G:
      PadLift(*this);
      return 1;
    case OAPI_KEY_J:
      ReleaseSelectedPad(*this);
      return 1;
    case OAPI_KEY_K:
      AttachToSelectedPad(*this);
      return 1;
    case OAPI_KEY_C:
      SetMmuMesh(*this);
      return 1;
    case OAPI_KEY_V:
      NextCameraView(*this);
      return 1;
    case OAPI_KEY_N:
      ToggleMainDoor(*this);
      return 1;
    default:
      return 0;
  }
}
