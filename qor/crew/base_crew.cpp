/*
 * Joins the crew roster to the key commands and the message line. Setup has to run first: it binds
 * the roster to the base, defines the first airlock with its door closed and brings the default
 * crew aboard; Greet then reports how the binding went. The selected slot and the active airlock
 * are kept here, while members, door state and seats belong to the roster. TakeArrivals and
 * TrackReturn ask the roster what has changed and word the outcome as a message.
 */
#include "crew/base_crew.h"

#include "crew/airlock_table.h"
#include "crew/crew_addon.h"
#include "layout/base_layout.h"

namespace qor {

namespace {

struct DefaultMember {
  const char* name;
  int age;
  int pulse;
  int weight;
  const char* role;
};

const DefaultMember kDefaultCrew[] = {
    {"Jory Penmark", 41, 65, 74, "Capt"}, {"Bram Oakhill", 27, 67, 55, "Eng"},
    {"Rhys Tannery", 25, 70, 45, "Ast"},  {"Mika Solvane", 45, 70, 45, "Doc"},
    {"Lenn Ardoway", 45, 70, 45, "Sec"},  {"Ivo Brannock", 45, 70, 45, "Sci"},
};

// Seats of a new base: only the first two of the default crew come aboard.
constexpr int kDefaultSeatCount = 2;

void SetAirlock(CrewManager& roster, int door, const AirlockRow& row) {
  roster.SetAirlockBox(door, row.box[0], row.box[1], row.box[2], row.box[3], row.box[4],
                       row.box[5]);
  roster.SetEvaPlacement(row.evaPosition, row.evaRotation);
}

}  // namespace

void BaseCrew::Setup(OBJHANDLE base, MessageLine& message) {
  setupResult_ = roster_.Bind(base);
  ReadCrewAddonVersion();  // nothing depends on the value
  SetAirlock(roster_, 0, *AirlockAt(0));
  // Set before the members are added, since this limit is what keeps the last four of the six out.
  roster_.SetSeatCount(kDefaultSeatCount);
  for (const DefaultMember& m : kDefaultCrew)
    roster_.AddMember(m.name, m.age, m.pulse, m.weight, m.role);
  message.Set("");
}

void BaseCrew::Greet(MessageLine& message) const {
  if (setupResult_ == kBindDone) {
    message.Set(
        "Welcome aboard. UMMU Keys:  E=EVA 1=&2=select member A=close/open airlock "
        "ESC=eject S=get ship info 9/0 switch airlocks");
  } else if (setupResult_ == kBindNoCrewAddon) {
    message.Write(
        "This addon require UMMU addon wich is not installed or outdated. See %s to "
        "install it",
        kCrewAddonWebAddress);
  } else {
    message.Write(layout::kMiscErrorFormat, kCrewAddonWebAddress);
  }
}

int BaseCrew::StepSelection(int step) {
  const int count = roster_.MemberCount();
  // Only the sign of step counts. With nobody aboard, count - 1 is -1, so a step up leaves the
  // slot alone.
  if (step > 0 && selectedSlot_ < count - 1) ++selectedSlot_;
  if (step < 0 && selectedSlot_ > 0) --selectedSlot_;
  return selectedSlot_;
}

void BaseCrew::CycleAirlock(int step) {
  // The count is added first because a remainder keeps the sign in C++: from airlock 0 a step of
  // -1 gives (0 - 1 + 5) % 5 = 4, where -1 % 5 would give -1.
  activeAirlock_ = (activeAirlock_ + step + kAirlockCount) % kAirlockCount;
  ApplyAirlock();
}

void BaseCrew::ApplyAirlock() {
  // Read first and handed on with the new box, so an open airlock stays open when another becomes
  // the active one. If it is -1, SetAirlockBox refuses the new box.
  const int door = roster_.GetAirlockOpen();
  roster_.SetTransferDock(activeAirlock_);
  const AirlockRow* row = AirlockAt(activeAirlock_);
  if (row != nullptr) SetAirlock(roster_, door, *row);
}

int BaseCrew::EvaSelected() {
  const char* name = roster_.MemberName(selectedSlot_);
  // The mesh is chosen before the EVA, while the member is still on the roster and the role can be
  // found by name.
  roster_.SetCrewVesselMesh(RoleMesh(roster_.RoleOf(name)));
  return roster_.EvaOrTransfer(name);
}

void BaseCrew::TakeArrivals(MessageLine& message) {
  const int arrived = roster_.ProcessArrivals();
  if (arrived != kArrivalWalkedIn && arrived != kArrivalTransferredIn) return;
  const char* name = roster_.LastEnteredName();
  if (arrived == kArrivalWalkedIn) {
    message.Write("%s \"%s\" aged %i entered into our ship", roster_.RoleOf(name), name,
                  roster_.AgeOf(name));
  } else {
    message.Write("%s \"%s\" aged %i was transfered to our ship", roster_.RoleOf(name), name,
                  roster_.AgeOf(name));
  }
}

void BaseCrew::TrackReturn(MessageLine& message, double simdt) {
  if (roster_.TrackPendingTransfer(simdt) != 1) return;
  const char* name = roster_.LastEnteredName();
  message.Write("%s \"%s\" aged %i came back aboard, the transfer did not arrive",
                roster_.RoleOf(name), name, roster_.AgeOf(name));
}

void BaseCrew::KillAllAboard(MessageLine& message) {
  for (int i = 0; i < roster_.MemberCount(); ++i) roster_.SetMemberPulse(i, 0);
  message.Set("Oooh no ! Crash - All crew aboard killed");
}

}  // namespace qor
