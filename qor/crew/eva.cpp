// EVA and eject: a member leaves the base as a crew vessel of the crew add-on,
// or moves into a vessel docked at the transfer dock.
#include "crew/airlock_table.h"
#include "crew/base_crew.h"
#include "crew/crew_manager.h"
#include "crew/crew_text.h"
#include "crew/crew_vessel.h"
#include "module/qor.h"

namespace {

int MapSpawnResult(int spawn) {
  if (spawn == 1 || spawn == 2) return spawn;
  if (spawn == -2) return -2;
  if (spawn == -1) return -5;
  return -6;
}

bool NameUnusable(const char* name) {
  return name == nullptr || name[0] == '\0' ||
         CrewTextLength(name, kCrewNameMaxLookup) > static_cast<size_t>(kCrewNameMaxLookup);
}

}  // namespace

int CrewManager::EvaOrTransfer(const char* name) {
  if (!Ready()) return -6;
  if (NameUnusable(name)) return -4;
  if (count_ == 0) return 0;
  lastLeftName_[0] = '\0';
  if (crewAirlockState_ == 0) return -1;

  CrewLink* link = Link();
  VESSEL* owner = oapiGetVesselInterface(owner_);
  bool docked = false;
  if (owner != nullptr) {
    DOCKHANDLE port = owner->GetDockHandle(static_cast<UINT>(link->transferDock));
    if (port != nullptr && owner->GetDockStatus(port) != nullptr) {
      int seats = link->DockedFreeSeats();
      if (seats == 0) return -3;
      if (seats < 0) return -5;
      docked = true;
    }
  }

  int slot = FindMember(name);
  if (slot < 0) return -4;
  // One transfer of this base under way at a time, its member looked after
  // until they are aboard somewhere. A waiting transfer vessel holds up every
  // transfer of the world (the transfer branch refuses then); a member on the
  // way back, waiting for a seat, holds up this base's.
  if (docked) {
    SettlePendingTransfer();
    if (pending_.state == PendingTransfer::kReturning) return -6;
    slot = FindMember(name);  // a member who came back may have moved the slots
    if (slot < 0) return -4;
  }
  const CrewMember m = roster_[slot];
  char baseName[kCrewRoleSize + kCrewNameSize + 1];
  CrewVesselBaseName(m, baseName, sizeof baseName);
  int spawn = link->SpawnCrewVessel(baseName, m.age, fixedCrewParameter_, m.pulse,
                                    static_cast<int>(m.weight), crewVesselMesh_, &evaPosition_,
                                    &evaRotation_, nullptr);
  int result = MapSpawnResult(spawn);
  if (result == 1 || result == 2) {
    CrewCopyText(lastLeftName_, sizeof lastLeftName_, m.name, kCrewNameSize - 1);
    RemoveMember(lastLeftName_);
  }
  if (result == 2) BeginPendingTransfer(m, link->sentVesselName);
  return result;
}

int CrewManager::Eject(const char* name) {
  if (!Ready()) return -6;
  if (NameUnusable(name)) return -4;
  if (count_ == 0) return 0;
  lastLeftName_[0] = '\0';

  int slot = FindMember(name);
  if (slot < 0) return -4;
  const CrewMember& m = roster_[slot];
  char baseName[kCrewRoleSize + kCrewNameSize + 1];
  CrewVesselBaseName(m, baseName, sizeof baseName);
  CrewLink* link = Link();
  link->skipDockedVessel = 1;
  link->ejectFlag = 1;
  int spawn = link->SpawnCrewVessel(baseName, m.age, fixedCrewParameter_, m.pulse,
                                    static_cast<int>(m.weight), crewVesselMesh_, &ejectPosition_,
                                    &ejectRotation_, &ejectSpeed_);
  link->skipDockedVessel = 0;
  link->ejectFlag = 0;
  int result = MapSpawnResult(spawn);
  // Only the EVA branch can run here (the docked vessel is skipped).
  if (result == 1) {
    CrewCopyText(lastLeftName_, sizeof lastLeftName_, m.name, kCrewNameSize - 1);
    RemoveMember(lastLeftName_);
  }
  return result;
}

int EvaWithRoleMesh(QOR& base, const char* name) {
  base.crew.SetCrewVesselMesh(RoleMesh(base.crew.RoleOf(name)));
  return base.crew.EvaOrTransfer(name);
}
