// The crew roster of one base: binding, members, seats and the mass they add.
#include <cstring>

#include "crew/crew_addon.h"
#include "crew/crew_link_table.h"
#include "crew/crew_manager.h"
#include "crew/crew_text.h"

namespace qor {

namespace {

const char kNoText[] = "";

int Clamp(int v, CrewRange r) { return v < r.low ? r.low : (v > r.high ? r.high : v); }

// Changes the host's figure by a difference, so each member must be taken off with exactly the
// weight that was put on.
void AddOwnerMass(OBJHANDLE owner, double dm) {
  if (owner != nullptr) oapiSetEmptyMass(owner, oapiGetEmptyMass(owner) + dm);
}

}  // namespace

// Resets the next free link even when binding then fails, but claims it only at the end, so a
// failed call does not use it up. A missing link is reported with the same code as a missing
// owner.
int CrewManager::Bind(OBJHANDLE owner) {
  const int index = CrewLinkNextFree();
  CrewLink* link = CrewLinkAt(index);
  if (link != nullptr) link->Reset(owner);
  if (!CrewAddonModulePresent()) return kBindNoCrewAddon;
  if (link == nullptr) return kBindNoOwner;
  if (owner == nullptr || oapiGetVesselInterface(owner) == nullptr) return kBindNoOwner;

  std::memset(roster_, 0, sizeof roster_);
  state_ = 0;
  count_ = 0;
  seatCount_ = kBoundSeatCount;
  totalWeight_ = 0;
  loadedLineCounter_ = -1;
  crewAirlockState_ = 0;
  fixedCrewParameter_ = kFixedCrewParameter;
  CrewCopyText(crewVesselMesh_, sizeof crewVesselMesh_, kDefaultCrewVesselMesh, kCrewMeshSize - 1);
  evaPosition_ = _V(0, 0, 3);
  evaRotation_ = _V(0, 0, 0);
  ejectPosition_ = _V(0, 0, 0);
  ejectRotation_ = _V(0, 0, 0);
  ejectSpeed_ = _V(0, 2, 0);
  lastLeftName_[0] = '\0';
  lastEnteredName_[0] = '\0';
  owner_ = owner;
  linkIndex_ = index;
  pending_ = PendingTransfer{};
  link->PublishFreeSeats(seatCount_);  // no attachment yet: nothing happens

  // Bound alone is not Ready(): members and seats are refused until kAirlockDefined is set as
  // well.
  state_ = kBound;
  CrewLinkTake();
  return kBindDone;
}

bool CrewManager::Ready() const { return state_ == (kBound | kAirlockDefined); }

int CrewManager::SeatCount() const { return seatCount_; }

double CrewManager::TotalWeight() const { return totalWeight_; }

int CrewManager::SetSeatCount(int n) {
  // Refusing fewer seats than members keeps count_ within seatCount_: with 5 aboard, a request for
  // 4 returns 0 and changes nothing.
  if (!Ready() || n < 1 || n > kMaxCrew || n < count_) return 0;
  seatCount_ = n;
  PublishSeats();
  return 1;
}

// Fills the slot just past the last member and raises count_ afterwards. Names are not compared
// with the roster; of two equal ones, FindMember returns the lower slot.
int CrewManager::AddMember(const char* name, int age, int pulse, int weight, const char* role) {
  if (!Ready() || count_ >= seatCount_ || name == nullptr || name[0] == '\0') return 0;
  CrewMember& m = roster_[count_];
  std::memset(&m, 0, sizeof m);
  CrewCopyText(m.name, sizeof m.name, name, kCrewNameMaxAdd);
  for (char* c = m.name; *c != '\0'; ++c) {
    // Replaced one for one, so the length stays the same: "Ann-Lee" becomes "Ann Lee".
    if (!CrewIsAlnum(*c)) *c = ' ';
  }
  CrewCopyText(m.role, sizeof m.role, role, kCrewRoleSize - 1);
  CrewCleanRole(m.role);
  m.age = Clamp(age, kRosterAge);
  m.pulse = Clamp(pulse, kRosterPulse);
  m.weight = Clamp(weight, kRosterWeight);
  ++count_;
  // Counts the clamped weight, not the argument, because RemoveMember later subtracts what the
  // slot holds.
  totalWeight_ += m.weight;
  AddOwnerMass(owner_, m.weight);
  PublishSeats();
  return 1;
}

// Ignores case and refuses an overlong name instead of cutting it. The slot returned holds good
// only until the next removal.
int CrewManager::FindMember(const char* name) const {
  if (name == nullptr || name[0] == '\0') return -1;
  if (CrewTextLength(name, kCrewNameMaxLookup) > static_cast<size_t>(kCrewNameMaxLookup)) return -1;
  for (int i = 0; i < count_; ++i) {
    if (CrewSameNameNoCase(roster_[i].name, name)) return i;
  }
  return -1;
}

int CrewManager::RemoveMember(const char* name) {
  if (!Ready()) return 0;
  int slot = FindMember(name);
  if (slot < 0) return 0;
  // Read before the slot is overwritten below; afterwards it would be another member's weight.
  double weight = roster_[slot].weight;
  totalWeight_ -= weight;
  AddOwnerMass(owner_, -weight);
  // The last member fills the gap, so the order is not kept: removing slot 0 of three moves slot 2
  // into it and leaves slot 1 alone.
  if (slot != count_ - 1 && count_ > 1) roster_[slot] = roster_[count_ - 1];
  --count_;
  PublishSeats();
  return 1;
}

int CrewManager::MemberCount() const { return Ready() ? count_ : 0; }

// The pointer leads into the roster itself, so after a removal it may show a different member.
const CrewMember* CrewManager::Slot(int slot) const {
  if (!Ready() || slot < 0 || slot >= count_) return nullptr;
  return &roster_[slot];
}

const char* CrewManager::MemberName(int slot) const {
  const CrewMember* m = Slot(slot);
  return m != nullptr ? m->name : kNoText;
}

const char* CrewManager::MemberRole(int slot) const {
  const CrewMember* m = Slot(slot);
  return m != nullptr ? m->role : kNoText;
}

int CrewManager::MemberAge(int slot) const {
  const CrewMember* m = Slot(slot);
  return m != nullptr ? m->age : -1;
}

int CrewManager::SetMemberPulse(int slot, int pulse) {
  if (Slot(slot) == nullptr) return -1;
  // Uses kSetPulse, a range of its own, not the kRosterPulse applied when a member is added.
  roster_[slot].pulse = Clamp(pulse, kSetPulse);
  return 1;
}

int CrewManager::AgeOf(const char* name) const {
  if (!Ready()) return -1;
  int slot = FindMember(name);
  return slot >= 0 ? roster_[slot].age : -1;
}

const char* CrewManager::RoleOf(const char* name) const {
  if (!Ready()) return kNoText;
  int slot = FindMember(name);
  return slot >= 0 ? roster_[slot].role : kNoText;
}

const char* CrewManager::LastLeftName() const { return lastLeftName_; }

const char* CrewManager::LastEnteredName() const { return lastEnteredName_; }

}  // namespace qor
