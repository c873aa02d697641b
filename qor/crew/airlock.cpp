// The crew airlock of a base: the airlock table, the box, door and seats the
// base publishes on its "UMmu" attachment, and the choice of the active airlock.
#include <cstring>

#include "crew/airlock_table.h"
#include "crew/crew_manager.h"
#include "crew/crew_text.h"
#include "layout/base_layout.h"

namespace qor {

namespace {

constexpr VECTOR3 Vector(const layout::Point& p) { return {{p.x, p.y, p.z}}; }

// The box numbers are narrowed to float here, and the casts are needed because braces do not allow
// a silent narrowing of these values. It must stay constexpr, since kAirlocks is built from it at
// compile time.
constexpr AirlockRow RowOf(const layout::Airlock& a) {
  return {
      a.name,
      {static_cast<float>(a.box[0]), static_cast<float>(a.box[1]), static_cast<float>(a.box[2]),
       static_cast<float>(a.box[3]), static_cast<float>(a.box[4]), static_cast<float>(a.box[5])},
      Vector(a.evaPosition),
      Vector(a.evaRotation)};
}

// The rows are written out one by one, so a change of kAirlockCount needs a change here too: a
// larger count would leave the added rows zeroed, with a null name.
constexpr AirlockRow kAirlocks[kAirlockCount] = {
    RowOf(layout::kAirlocks[0]), RowOf(layout::kAirlocks[1]), RowOf(layout::kAirlocks[2]),
    RowOf(layout::kAirlocks[3]), RowOf(layout::kAirlocks[4]),
};

struct RoleMeshRow {
  const char* role;
  const char* mesh;
};

const RoleMeshRow kRoleMeshes[] = {
    {"", "ummu/ummu"},         {"Capt", "ummu/ummup"},   {"Ast", "ummu/ummu"},
    {"Sec", "ummu/ummuSEC"},   {"Vip", "ummu/ummuVIP"},  {"Sci", "ummu/ummuSCI"},
    {"Bio", "ummu/ummuSCI"},   {"Doc", "ummu/ummuMED"},  {"Geo", "ummu/ummuSCI"},
    {"Exo", "ummu/ummuSCI"},   {"Clim", "ummu/ummuSCI"}, {"APhy", "ummu/ummuSCI"},
    {"Chem", "ummu/ummuSCI"},  {"Eng", "ummu/ummuTECH"}, {"Min", "ummu/ummuTECH"},
    {"Tech", "ummu/ummuTECH"}, {"Spe", "ummu/ummuTECH"},
};

}  // namespace

const AirlockRow* AirlockAt(int index) {
  if (index < 0 || index >= kAirlockCount) return nullptr;
  return &kAirlocks[index];
}

// Compares the whole role, case included: "Capt" gives "ummu/ummup", while "capt" matches no row
// and falls back to "ummu". A null role is replaced first because strcmp must not be given one.
const char* RoleMesh(const char* role) {
  if (role == nullptr) role = "";
  for (const RoleMeshRow& row : kRoleMeshes) {
    if (std::strcmp(row.role, role) == 0) return row.mesh;
  }
  return "ummu";
}

int CrewManager::SetAirlockBox(int door, float xmin, float xmax, float ymin, float ymax, float zmin,
                               float zmax) {
  // All checks come before the first write, so a refused call leaves the old box and door state in
  // place. Equal edges are accepted.
  if (xmax < xmin || ymax < ymin || zmax < zmin) return 0;
  if (door != 0 && door != 1) return 0;
  CrewLink* link = Link();
  if (link == nullptr || link->ownerInterface == nullptr) return 0;

  link->doorState = door;
  const float box[6] = {xmin, xmax, ymin, ymax, zmin, zmax};
  for (int i = 0; i < 6; ++i) link->airlockBox[i] = box[i];
  link->airlockDefined = 1;
  // The attachment's three vectors carry data, not a place: xmin, xmax, ymin, then ymax, zmin,
  // zmax, then door state, reserve and free seats. It is created once; later calls publish the new
  // values through PublishAirlock.
  if (link->airlockAttachment == nullptr) {
    link->airlockAttachment = link->ownerInterface->CreateAttachment(
        false, _V(xmin, xmax, ymin), _V(ymax, zmin, zmax),
        _V(door, link->publishedReserve, link->publishedFreeSeats), layout::kCrewAirlockId, false);
  } else {
    link->PublishAirlock();
  }
  state_ |= kAirlockDefined;
  // ProcessArrivals reads this copy and takes nobody in while it is 0, so it must follow
  // link->doorState.
  crewAirlockState_ = door;
  PublishSeats();
  return 1;
}

int CrewManager::SetEvaPlacement(const VECTOR3& position, const VECTOR3& rotation) {
  if (!Ready()) return 0;
  evaPosition_ = position;
  evaRotation_ = rotation;
  return 1;
}

int CrewManager::SetTransferDock(int port) {
  if (!Ready()) return 0;
  Link()->transferDock = port;
  return 1;
}

int CrewManager::SetAirlockOpen(int open) {
  if (!Ready()) return -1;
  CrewLink* link = Link();
  // The same state, a value other than 0 or 1, or a missing attachment changes nothing, yet the
  // call still returns 1. A caller that needs the outcome must ask GetAirlockOpen.
  if (open != link->doorState && (open == 0 || open == 1) && link->airlockAttachment != nullptr) {
    link->doorState = open;
    link->PublishAirlock();
  }
  // Called for its side effect of refreshing crewAirlockState_.
  GetAirlockOpen();
  return 1;
}

int CrewManager::GetAirlockOpen() {
  if (!Ready()) return -1;
  CrewLink* link = Link();
  int s = (link->airlockAttachment == nullptr || link->ownerInterface == nullptr) ? -1
                                                                                  : link->doorState;
  crewAirlockState_ = s;
  return s;
}

int CrewManager::SetCrewVesselMesh(const char* mesh) {
  if (!Ready() || mesh == nullptr) return 0;
  CrewCopyText(crewVesselMesh_, sizeof crewVesselMesh_, mesh, kCrewMeshSize - 1);
  return 1;
}

const char* CrewManager::CrewVesselMesh() const { return crewVesselMesh_; }

}  // namespace qor
