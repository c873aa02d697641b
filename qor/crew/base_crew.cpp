// The base's side of its crew that needs the base itself: the airlock choice
// and its application, EVA with the mesh of the member's role, and the crew
// stages of the per-frame step with their messages.
#include "crew/base_crew.h"

#include "crew/airlock_table.h"
#include "crew/crew_manager.h"
#include "module/message_line.h"
#include "module/qor.h"

void ApplyAirlock(QOR& base) {
  CrewManager& crew = base.crew;
  int door = crew.GetAirlockOpen();
  const int index = base.crewSelection.ActiveAirlock();
  crew.SetTransferDock(index);
  const AirlockRow* row = AirlockAt(index);
  if (row == nullptr) return;
  crew.SetAirlockBox(door, row->box[0], row->box[1], row->box[2], row->box[3], row->box[4],
                     row->box[5]);
  crew.SetEvaPlacement(row->evaPosition, row->evaRotation);
  base.crewSelection.appliedAirlockIndex_ = index;
}

void CycleActiveAirlock(QOR& base, int step) {
  int32_t& active = base.crewSelection.activeAirlockIndex_;
  active = (active + step + kAirlockCount) % kAirlockCount;
}

int EvaWithRoleMesh(QOR& base, const char* name) {
  base.crew.SetCrewVesselMesh(RoleMesh(base.crew.RoleOf(name)));
  return base.crew.EvaOrTransfer(name);
}

void ReportArrivals(QOR& base) {
  if (!base.crew.ArrivalsPossible()) return;
  const int arrived = base.crew.ProcessArrivals();
  if (arrived != kArrivalWalkedIn && arrived != kArrivalTransferredIn) return;
  const char* name = base.crew.LastEnteredName();
  if (arrived == kArrivalWalkedIn) {
    WriteMessage(base, "%s \"%s\" aged %i entered into our ship", base.crew.RoleOf(name), name,
                 base.crew.AgeOf(name));
  } else {
    WriteMessage(base, "%s \"%s\" aged %i was transfered to our ship", base.crew.RoleOf(name), name,
                 base.crew.AgeOf(name));
  }
}

void ReportReturnedCrew(QOR& base, double simdt) {
  if (!base.crew.HasPendingTransfer()) return;
  if (base.crew.TrackPendingTransfer(simdt) != 1) return;
  const char* name = base.crew.LastEnteredName();
  WriteMessage(base, "%s \"%s\" aged %i came back aboard, the transfer did not arrive",
               base.crew.RoleOf(name), name, base.crew.AgeOf(name));
}
