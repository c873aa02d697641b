/*
 * Turns a pressed key into a command on the base's parts. RunKeyCommand picks the action, which
 * reaches the crew, mechanisms, pads or camera through the references in KeyTargets; the crew
 * commands also put their outcome on the message line. No state is kept here: the selected slot
 * and the active airlock live in BaseCrew and the selected pad in Pads, so a command acts on the
 * choice left by earlier keys.
 */
#include "commands/key_commands.h"

#include "crew/crew_addon.h"
#include "layout/base_layout.h"

namespace qor {

namespace {

// Shown by key S: the base advertises a fixed number of seats.
constexpr int kAdvertisedSeats = 99;

void SelectCrewMember(const KeyTargets& to, int step) {
  const CrewManager& roster = to.crew.Roster();
  // With nobody aboard there is no slot to describe, so this returns before the role, name and age
  // are looked up.
  if (roster.MemberCount() == 0) {
    to.message.Set("Sorry no one aboard unable to select");
    return;
  }
  // The selection stops at either end instead of wrapping: with three members, key 1 on slot 2
  // stays there and shows the same member again.
  const int slot = to.crew.StepSelection(step);
  const char* format =
      step > 0 ? "Slot %i  %s \"%s\" aged %i Selected for EVA or Transfer, please press \"E\" to "
                 "EVA \"ESC\" to eject"
               : "Slot %i %s \"%s\" aged %i Selected for EVA or Transfer, please press \"E\" to "
                 "EVA \"ESC\" to eject";
  to.message.Write(format, slot, roster.MemberRole(slot), roster.MemberName(slot),
                   roster.MemberAge(slot));
}

void ShipInformation(const KeyTargets& to) {
  // With 2 members aboard the message offers 99 - 2 = 97 seats; the roster's own seat limit is not
  // asked.
  const int count = to.crew.Roster().MemberCount();
  to.message.Write("%i souls aboard ship %s, %i seats available", count, to.base.GetName(),
                   kAdvertisedSeats - count);
}

// What an EVA result tells the operator, and what it puts in the message.
enum class EvaArgument { None, LastLeftName, WebAddress };

// One row for an EVA result. The format and the argument must agree: a row with LastLeftName or
// WebAddress needs one %s for it, while a None row is handed to Set with no argument at all.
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
    {kEvaFailed, layout::kMiscErrorFormat, EvaArgument::WebAddress, false},
};

void EvaSelected(const KeyTargets& to) {
  const int result = to.crew.EvaSelected();
  // The first row with the result ends the search. A result that has no row would leave both the
  // message and the selection as they were.
  for (const EvaOutcome& outcome : kEvaOutcomes) {
    if (outcome.result != result) continue;
    switch (outcome.argument) {
      case EvaArgument::None:
        to.message.Set(outcome.format);
        break;
      case EvaArgument::LastLeftName:
        to.message.Write(outcome.format, to.crew.Roster().LastLeftName());
        break;
      case EvaArgument::WebAddress:
        to.message.Write(outcome.format, kCrewAddonWebAddress);
        break;
    }
    // Only a member who has gone resets the selection. After an error it stays on the same member,
    // so the key can be pressed again once the cause is removed.
    if (outcome.resetsSlot) to.crew.ResetSelection();
    return;
  }
}

void EjectSelected(const KeyTargets& to) {
  CrewManager& roster = to.crew.Roster();
  // Only kEvaLeft gives a message. The selection is reset below in either case, unlike in
  // EvaSelected, where an error keeps it.
  if (roster.Eject(roster.MemberName(to.crew.SelectedSlot())) == kEvaLeft) {
    to.message.Write("%s EJECTED", roster.LastLeftName());
  }
  to.crew.ResetSelection();
}

void CycleAirlock(const KeyTargets& to, int step) {
  to.crew.CycleAirlock(step);
  // The index counts from 0 and the message from 1, so index 4 is shown as Airlock5.
  to.message.Write("Active dock number changed to: Airlock%d", to.crew.ActiveAirlock() + 1);
}

// The crew state decides EVA; the animated door follows its own state, so a
// door still moving reverses while the crew state flips.
void OpenOrCloseAirlock(const KeyTargets& to) {
  CrewManager& roster = to.crew.Roster();
  // GetAirlockOpen may also give -1 when there is no airlock to report on; only 0 asks for
  // opening, and anything else asks for closing.
  roster.SetAirlockOpen(roster.GetAirlockOpen() == 0 ? 1 : 0);
  to.mechanisms.ToggleAirlockDoor(to.crew.ActiveAirlock());
  to.sounds.Play(BaseWave::Airlock);
  // The state is read again after the change, so the message tells what the roster now holds and
  // not what was asked for. Anything but 1 is worded as closed.
  const char* format =
      roster.GetAirlockOpen() == 1 ? "Pad Airlock%d is now open" : "Pad Airlock%d is now closed";
  to.message.Write(format, to.crew.ActiveAirlock() + 1);
}

void SetMmuMesh(const KeyTargets& to) {
  // This mesh lasts until the next key E, when BaseCrew::EvaSelected puts the mesh of the member's
  // role in its place.
  to.crew.Roster().SetCrewVesselMesh("mmu");
  to.message.Set("Mesh changed");
}

void PadDoors(const KeyTargets& to) {
  to.mechanisms.TogglePad(PadPart::Doors, to.pads.Selected());
  to.sounds.Play(BaseWave::Door);
}

void PadLift(const KeyTargets& to) {
  // Asked before the sound is played, so that a lift that may not start stays silent as well as
  // still. PadHatch keeps the same order with its own condition.
  if (!to.mechanisms.LiftMayStart(to.pads.Selected())) return;
  to.sounds.Play(BaseWave::Lift);
  to.mechanisms.TogglePad(PadPart::Lift, to.pads.Selected());
}

void PadHatch(const KeyTargets& to) {
  if (!to.mechanisms.HatchMayStart(to.pads.Selected())) return;
  to.sounds.Play(BaseWave::Airlock);
  to.mechanisms.TogglePad(PadPart::Hatch, to.pads.Selected());
}

// The host's codes of the keys, as the layout names them.
static_assert(layout::kKeyEscape == OAPI_KEY_ESCAPE && layout::kKey1 == OAPI_KEY_1 &&
                  layout::kKey2 == OAPI_KEY_2 && layout::kKey9 == OAPI_KEY_9 &&
                  layout::kKey0 == OAPI_KEY_0 && layout::kKeyW == OAPI_KEY_W &&
                  layout::kKeyE == OAPI_KEY_E && layout::kKeyO == OAPI_KEY_O &&
                  layout::kKeyA == OAPI_KEY_A && layout::kKeyS == OAPI_KEY_S &&
                  layout::kKeyD == OAPI_KEY_D && layout::kKeyG == OAPI_KEY_G &&
                  layout::kKeyJ == OAPI_KEY_J && layout::kKeyK == OAPI_KEY_K &&
                  layout::kKeyC == OAPI_KEY_C && layout::kKeyV == OAPI_KEY_V &&
                  layout::kKeyN == OAPI_KEY_N,
              "the layout's key codes are the host's");

}  // namespace

// The result depends on the key alone, not on success: a lift that may not start or an empty
// roster still gives 1. Keys without a command give 0, so the host keeps them.
int RunKeyCommand(DWORD key, const KeyTargets& to) {
  switch (key) {
    case layout::kKeyEscape:
      EjectSelected(to);
      return 1;
    case layout::kKey1:
      SelectCrewMember(to, +1);
      return 1;
    case layout::kKey2:
      SelectCrewMember(to, -1);
      return 1;
    case layout::kKey9:
      CycleAirlock(to, +1);
      return 0;
    case layout::kKey0:
      CycleAirlock(to, -1);
      return 0;
    case layout::kKeyW:
      // Changes the pad that keys D, G, O, J and K act on.
      to.pads.SelectNext();
      return 1;
    case layout::kKeyE:
      EvaSelected(to);
      return 1;
    case layout::kKeyO:
      PadHatch(to);
      return 1;
    case layout::kKeyA:
      OpenOrCloseAirlock(to);
      return 0;
    case layout::kKeyS:
      ShipInformation(to);
      return 1;
    case layout::kKeyD:
      PadDoors(to);
      return 1;
    case layout::kKeyG:
      PadLift(to);
      return 1;
    case layout::kKeyJ:
      to.pads.ReleaseSelected(to.base);
      return 1;
    case layout::kKeyK:
      to.pads.AttachToSelected(to.base);
      return 1;
    case layout::kKeyC:
      SetMmuMesh(to);
      return 1;
    case layout::kKeyV:
      to.camera.Next(to.base);
      return 1;
    case layout::kKeyN:
      to.mechanisms.ToggleMainDoor();
      return 1;
    default:
      return 0;
  }
}

}  // namespace qor
