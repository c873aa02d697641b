// The Visitor's keys, and the line each writes into the host's debug line.
#include <cstdio>

#include "visitor.h"

namespace visitor {

namespace {

const char* Plural(int n) { return n == 1 ? "" : "s"; }

// The first docking port with a mate: where a member goes across to.
OBJHANDLE DockedMate(const VESSEL& ship) {
  // A free port or a null handle is passed over; with mates on several ports the lowest port
  // number wins.
  const UINT ports = ship.DockCount();
  for (UINT i = 0; i < ports; ++i) {
    DOCKHANDLE port = ship.GetDockHandle(i);
    OBJHANDLE mate = port != nullptr ? ship.GetDockStatus(port) : nullptr;
    if (mate != nullptr) return mate;
  }
  return nullptr;
}

}  // namespace

// Acts on the press alone; a release returns 0, as does a key not listed. A listed key returns 1
// even when its action came to nothing, since the reason is told through Say.
int Visitor::clbkConsumeBufferedKey(DWORD key, bool down, char*) {
  if (!down) return 0;
  switch (key) {
    case OAPI_KEY_1:
      Select(1);
      return 1;
    case OAPI_KEY_2:
      Select(-1);
      return 1;
    case OAPI_KEY_A:
      ToggleDoors();
      return 1;
    case OAPI_KEY_S:
      SayInformation();
      return 1;
    case OAPI_KEY_E:
      SendKey();
      return 1;
    default:
      return 0;
  }
}

void Visitor::Select(int step) {
  const int crewCount = CrewCount();
  if (crewCount == 0) {
    Say("Nobody aboard %s", GetName());
    return;
  }
  // Wraps both ways, as % keeps the sign of a negative left side: with 3 aboard, index 0 and step
  // -1 give -1, then 2, then 2. An index left over from a larger crew is brought into range too.
  // The return above keeps the divisor from being zero.
  selected_ = ((selected_ + step) % crewCount + crewCount) % crewCount;
  const Member& m = crew_[selected_];
  Say("Selected %s%s%s, aged %d (%d of %d)", m.role, m.role[0] != '\0' ? " " : "", m.name, m.age,
      selected_ + 1, crewCount);
}

void Visitor::ToggleDoors() {
  if (locks_.empty()) {
    Say("%s has no crew airlock", GetName());
    return;
  }
  SetDoors(DoorOpen() ? 0 : 1);
  // DoorOpen is asked again, so the line tells the state after SetDoors rather than the one asked
  // for.
  Say("%s crew airlock %s", GetName(), DoorOpen() ? "open" : "closed");
}

void Visitor::SayInformation() {
  const int free = Seats() - CrewCount();
  char more[160] = "";
  if (pending_ != nullptr) {
    std::snprintf(more, sizeof more, ", %s on the way to %s", pending_->member.name,
                  pending_->vesselName + 5);
  } else if (!returning_.empty()) {
    std::snprintf(more, sizeof more, ", %d waiting for a seat", ReturningCount());
  }
  // With more aboard than Seats() gives, free is negative and is shown as 0.
  Say("%s: %d aboard, %d free seat%s, crew airlock %s%s", GetName(), CrewCount(),
      free > 0 ? free : 0, Plural(free > 0 ? free : 0),
      locks_.empty() ? "none" : (DoorOpen() ? "open" : "closed"), more);
}

void Visitor::SendKey() {
  if (crew_.empty()) {
    Say("Nobody aboard %s", GetName());
    return;
  }
  // The crew may have shrunk since the last Select; an index past the end falls back to the first
  // member.
  if (selected_ >= CrewCount()) selected_ = 0;
  // A copy, since m.name is still read after SendSelected, which may have changed crew_ by then.
  const Member m = crew_[selected_];
  OBJHANDLE mate = DockedMate(*this);
  VESSEL* receiver = mate != nullptr ? oapiGetVesselInterface(mate) : nullptr;
  const char* to = receiver != nullptr ? receiver->GetName() : "the docked ship";
  const char* what = mate != nullptr ? "Transfer" : "EVA";
  // A null mate means going out, so `what` and the file name below hang on the same test. There is
  // no default: a new SendResult needs its own case, or the key stays silent.
  switch (SendSelected(m, mate)) {
    case SendResult::Transferred:
      Say("%s transfers to %s", m.name, to);
      break;
    case SendResult::WentOut:
      Say("%s left %s by EVA", m.name, GetName());
      break;
    case SendResult::AirlockClosed:
      Say("%s crew airlock is closed, A opens it", GetName());
      break;
    case SendResult::ReceiverTakesNoCrew:
      Say("Transfer refused: %s takes no crew", to);
      break;
    case SendResult::ReceiverClosed:
      Say("Transfer refused: crew airlock of %s is closed", to);
      break;
    case SendResult::ReceiverFull:
      Say("Transfer refused: %s is full", to);
      break;
    case SendResult::ReceiverNameUnusable:
      Say("Transfer refused: the name of %s is too long or holds a blank", to);
      break;
    case SendResult::TransferUnderWay:
      Say("Transfer refused: another transfer is under way");
      break;
    case SendResult::FileNotWritten:
      Say("%s refused: %s cannot be written", what,
          mate != nullptr ? "config\\UMmutmpT.cfg" : "config\\UMmutmp.cfg");
      break;
    case SendResult::NoVesselMade:
      Say("%s refused: the host made no crew vessel", what);
      break;
  }
}

}  // namespace visitor
