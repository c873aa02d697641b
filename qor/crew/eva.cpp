// EVA and eject: a member leaves the base as a crew vessel of the crew add-on,
// or moves into a vessel docked at the transfer dock.
#include "crew/crew_manager.h"
#include "crew/crew_text.h"
#include "crew/crew_vessel.h"

namespace qor {

namespace {

int MapSpawnResult(int spawn) {
  if (spawn == kSpawnWalked) return kEvaLeft;
  if (spawn == kSpawnTransferred) return kEvaTransferred;
  if (spawn == kSpawnReceiverClosed) return kEvaReceiverAirlockClosed;
  if (spawn == kSpawnReceiverTakesNoCrew) return kEvaReceiverTakesNoCrew;
  return kEvaFailed;
}

bool NameUnusable(const char* name) {
  return name == nullptr || name[0] == '\0' ||
         CrewTextLength(name, kCrewNameMaxLookup) > static_cast<size_t>(kCrewNameMaxLookup);
}

}  // namespace

int CrewManager::EvaOrTransfer(const char* name) {
  if (!Ready()) return kEvaFailed;
  if (NameUnusable(name)) return kEvaNoSuchMember;
  if (count_ == 0) return kEvaNobodyAboard;
  lastLeftName_[0] = '\0';
  if (crewAirlockState_ == 0) return kEvaAirlockClosed;

  CrewLink* link = Link();
  VESSEL* owner = oapiGetVesselInterface(owner_);
  bool docked = false;
  if (owner != nullptr) {
    DOCKHANDLE port = owner->GetDockHandle(static_cast<UINT>(link->transferDock));
    if (port != nullptr && owner->GetDockStatus(port) != nullptr) {
      int seats = link->DockedFreeSeats();
      if (seats == 0) return kEvaReceiverFull;
      if (seats < 0) return kEvaReceiverTakesNoCrew;
      docked = true;
    }
  }

  int slot = FindMember(name);
  if (slot < 0) return kEvaNoSuchMember;
  // One transfer of this base under way at a time, its member looked after
  // until they are aboard somewhere. A waiting transfer vessel holds up every
  // transfer of the world (the transfer branch refuses then); a member on the
  // way back, waiting for a seat, holds up this base's.
  if (docked) {
    SettlePendingTransfer(PendingCheck::kOnKey);
    if (pending_.state == PendingTransfer::kReturning) return kEvaFailed;
    slot = FindMember(name);  // a member who came back may have moved the slots
    if (slot < 0) return kEvaNoSuchMember;
  }
  const CrewMember m = roster_[slot];
  char baseName[kCrewRoleSize + kCrewNameSize + 1];
  CrewVesselBaseName(m, baseName, sizeof baseName);
  int spawn = link->SpawnCrewVessel(baseName, m.age, fixedCrewParameter_, m.pulse,
                                    static_cast<int>(m.weight), crewVesselMesh_, &evaPosition_,
                                    &evaRotation_, nullptr);
  int result = MapSpawnResult(spawn);
  if (result == kEvaLeft || result == kEvaTransferred) {
    CrewCopyText(lastLeftName_, sizeof lastLeftName_, m.name, kCrewNameSize - 1);
    RemoveMember(lastLeftName_);
  }
  if (result == kEvaTransferred) BeginPendingTransfer(m, link->sentVesselName);
  return result;
}

int CrewManager::Eject(const char* name) {
  if (!Ready()) return kEvaFailed;
  if (NameUnusable(name)) return kEvaNoSuchMember;
  if (count_ == 0) return kEvaNobodyAboard;
  lastLeftName_[0] = '\0';

  int slot = FindMember(name);
  if (slot < 0) return kEvaNoSuchMember;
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
  if (result == kEvaLeft) {
    CrewCopyText(lastLeftName_, sizeof lastLeftName_, m.name, kCrewNameSize - 1);
    RemoveMember(lastLeftName_);
  }
  return result;
}

}  // namespace qor
