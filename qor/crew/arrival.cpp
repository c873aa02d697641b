// Crew coming aboard: crew vessels that walk into the open crew airlock, and
// transfer vessels that a docked vessel addresses to this base.
#include <cstring>

#include "crew/crew_manager.h"
#include "crew/crew_text.h"
#include "crew/crew_vessel.h"
#include "crew/exchange_record.h"
#include "layout/base_layout.h"

namespace qor {

namespace {

constexpr int kObjectNameSize = 95;
constexpr size_t kArrivalTailLength = 32;
constexpr size_t kArrivalRoleLength = 5;
const char kCrewDataId[] = "U-Mm";
constexpr int kRecordNameSize = 40;

// Whole part of an attachment coordinate; values no integer can hold are
// brought into range first, since converting them would be undefined.
int32_t TruncateToInt(double v) {
  if (!(v == v)) return 0;
  if (v > 2147483647.0) return 2147483647;
  if (v < -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(v);
}

// The text after "UMmu_" of an arrival name, as far as its first 32
// characters go: role before the first '-', member name after it; without a
// '-' the whole text is the name.
struct ArrivalMember {
  char role[kArrivalRoleLength + 1];
  char name[kCrewNameMaxAdd + 1];
};

// Where role and member name lie in a tail of `length` characters, as far as
// its first 32 go.
struct TailParts {
  size_t roleLength;  // 0 without a '-'
  const char* name;
  size_t nameLength;
};

TailParts PartsOf(const char* tail, size_t length) {
  const size_t usable = length > kArrivalTailLength ? kArrivalTailLength : length;
  const char* dash = static_cast<const char*>(std::memchr(tail, '-', usable));
  if (dash == nullptr) return {0, tail, usable};
  const size_t roleLength = static_cast<size_t>(dash - tail);
  return {roleLength, dash + 1, usable - roleLength - 1};
}

ArrivalMember SplitArrivalTail(const char* tail) {
  ArrivalMember m = {};
  const TailParts parts = PartsOf(tail, CrewTextLength(tail, kArrivalTailLength));
  CrewCopyText(m.role, sizeof m.role, tail,
               parts.roleLength < kArrivalRoleLength ? parts.roleLength : kArrivalRoleLength);
  CrewCopyText(
      m.name, sizeof m.name, parts.name,
      parts.nameLength < kCrewNameMaxAdd ? parts.nameLength : static_cast<size_t>(kCrewNameMaxAdd));
  return m;
}

// Whether SplitArrivalTail leaves the member name empty for the name `name`
// of `length` characters, without copying: the scan asks it of every crew
// vessel outside the airlock. Turning '_' into ' ' moves neither the name's
// end nor its '-', so the name can be told as it stands.
bool NoMemberName(const char* name, size_t length) {
  if (length <= static_cast<size_t>(layout::kCrewPrefixLength)) return true;
  return PartsOf(name + layout::kCrewPrefixLength, length - layout::kCrewPrefixLength).nameLength ==
         0;
}

// The text after the five prefix characters of a name, as ArrivalNameTail
// cuts it.
const char* NameTail(const char* name) {
  return CrewTextLength(name, kCrewNameMaxLookup) > layout::kCrewPrefixLength
             ? name + layout::kCrewPrefixLength
             : "";
}

// What became of a transfer record addressed to us.
enum class RecordTaking {
  kTaken,    // in the shared buffer, and out of its file for good
  kRefused,  // not one a sender of ours writes: left where its sender finds it
  kStuck,    // ours to take, but its file keeps it: the sender must keep the member
};

// Takes the transfer record: only a whole record whose name ends within its
// field, names a member and carries numbers a sender writes. It is taken only
// once it is out of its file, or its sender would bring the member back too.
RecordTaking TakeTransferRecord() {
  unsigned char raw[kExchangeRecordSize];
  if (!ReadExchangeFile(layout::kTransferFile, raw)) return RecordTaking::kRefused;
  if (std::memchr(raw, '\0', kRecordNameSize) == nullptr) return RecordTaking::kRefused;
  CrewExchangeRecord record;
  DecodeExchangeRecord(raw, record);
  if (SplitArrivalTail(NameTail(record.name)).name[0] == '\0') return RecordTaking::kRefused;
  if (!CouldHaveTravelled(record.age, record.pulse, record.weight)) return RecordTaking::kRefused;
  if (!ConsumeExchangeFile(layout::kTransferFile)) return RecordTaking::kStuck;
  SharedExchangeRecord() = record;
  return RecordTaking::kTaken;
}

}  // namespace

int CrewLink::DetectArrival() {
  arrivalScanTimer += oapiGetSimStep();
  if (arrivalScanTimer <= layout::kCrewScanInterval) return 0;
  arrivalScanTimer = 0;
  if (doorState != 1) return 0;
  if (ownerInterface == nullptr || ownerHandle == nullptr) return kDetectNoOwner;

  // The base's own place in its frame, asked of the host once a scan and
  // only when some crew vessel gets as far as the airlock test.
  VECTOR3 baseLocal;
  bool baseKnown = false;
  for (DWORD i = 0; i < oapiGetVesselCount(); ++i) {
    OBJHANDLE h = oapiGetVesselByIndex(static_cast<int>(i));
    if (h == nullptr || h == ownerHandle) continue;
    VESSEL* v = oapiGetVesselInterface(h);
    if (v == nullptr) continue;
    const char* className = v->GetClassNameA();
    if (className == nullptr ||
        !CrewStartsWith<layout::kCrewClassLength>(className, layout::kCrewClass))
      continue;
    const DWORD children = v->AttachmentCount(true);
    if (children < 2) continue;

    // Terminated whatever the host writes, without clearing it all; the
    // prefix's characters set, so that its last, where walker and transfer
    // names part, can be told first.
    char objectName[kObjectNameSize];
    std::memset(objectName, 0, layout::kCrewPrefixLength);
    oapiGetObjectName(h, objectName, kObjectNameSize);
    objectName[kObjectNameSize - 1] = '\0';
    constexpr int kLast = layout::kCrewPrefixLength - 1;
    if (objectName[kLast] == layout::kTransferPrefix[kLast] &&
        CrewStartsWith<layout::kCrewPrefixLength>(objectName, layout::kTransferPrefix)) {
      // Any transfer vessel ends the scan. A name that fills the buffer may
      // have been cut, so it is never taken as addressed to us.
      const char* ownName = ownerInterface->GetName();
      if (ownName == nullptr ||
          CrewTextLength(objectName, kObjectNameSize - 2) > kObjectNameSize - 2 ||
          std::strcmp(objectName + layout::kCrewPrefixLength, ownName) != 0) {
        return 0;
      }
      const RecordTaking taking = TakeTransferRecord();
      if (taking == RecordTaking::kRefused) return 0;
      arrivedVessel = h;
      // Its vessel goes, so that its sender, finding the record still there,
      // brings the member back; and our scans are no longer held up.
      if (taking == RecordTaking::kStuck) return kDetectTransferNotTaken;
      const CrewExchangeRecord& record = SharedExchangeRecord();
      std::memcpy(arrivalName, record.name, sizeof arrivalName);
      arrivalAge = record.age;
      arrivalPulse = record.pulse;
      arrivalWeight = record.weight;
      return kArrivalTransferredIn;
    }

    ATTACHMENTHANDLE data = v->GetAttachmentHandle(true, children - 1);
    if (data == nullptr) continue;
    const char* id = v->GetAttachmentId(data);
    // The whole id: its terminator is compared too.
    if (id == nullptr || !CrewStartsWith<sizeof kCrewDataId>(id, kCrewDataId)) continue;
    const char* name = v->GetName();
    if (name == nullptr) continue;

    VECTOR3 memberData, dir, rot;
    v->GetAttachmentParams(data, memberData, dir, rot);

    if (!baseKnown) {
      VECTOR3 baseGlobal;
      oapiGetGlobalPos(ownerHandle, &baseGlobal);
      ownerInterface->Global2Local(baseGlobal, baseLocal);
      baseKnown = true;
    }
    VECTOR3 crewGlobal, crewLocal;
    oapiGetGlobalPos(h, &crewGlobal);
    ownerInterface->Global2Local(crewGlobal, crewLocal);
    const double x = crewLocal.x - baseLocal.x;
    const double y = crewLocal.y - baseLocal.y;
    const double z = crewLocal.z - baseLocal.z;
    if (!(x >= airlockBox[0] && x <= airlockBox[1] && y >= airlockBox[2] && y <= airlockBox[3] &&
          z >= airlockBox[4] && z <= airlockBox[5]))
      continue;

    // The name's text work only for a vessel inside. A name the arrival name
    // cannot hold is skipped rather than cut; one that names nobody could
    // not join the roster. Skipping either keeps it from holding up the crew
    // vessels behind it.
    const size_t nameLength = CrewTextLength(name, kCrewNameMaxLookup);
    if (nameLength > static_cast<size_t>(kCrewNameMaxLookup) || NoMemberName(name, nameLength))
      continue;
    CrewCopyText(arrivalName, sizeof arrivalName, name, kCrewNameMaxLookup);
    for (char* c = arrivalName; *c != '\0'; ++c) {
      if (*c == '_') *c = ' ';
    }
    arrivalAge = TruncateToInt(memberData.x);
    arrivalPulse = TruncateToInt(memberData.y);
    arrivalWeight = TruncateToInt(memberData.z);
    arrivedVessel = h;
    return kArrivalWalkedIn;
  }
  return 0;
}

const char* CrewLink::ArrivalNameTail() const { return NameTail(arrivalName); }

int CrewManager::ProcessArrivals() {
  if (!Ready()) return kArrivalNotReady;
  if (crewAirlockState_ == 0) return kArrivalNone;
  CrewLink* link = Link();
  if (link == nullptr) return kArrivalNotReady;
  // With no free seat nobody is taken in: the crew vessel stays outside and a
  // transfer record stays in its file until a seat is free.
  if (count_ >= seatCount_) return kArrivalNone;

  const int found = link->DetectArrival();
  if (found == kDetectTransferNotTaken) oapiDeleteVessel(link->arrivedVessel);
  if (found != kArrivalWalkedIn && found != kArrivalTransferredIn) return kArrivalNone;

  const ArrivalMember member = SplitArrivalTail(link->ArrivalNameTail());
  if (found == kArrivalWalkedIn) oapiSetFocusObject(owner_);
  oapiDeleteVessel(link->arrivedVessel);
  CrewCopyText(lastEnteredName_, sizeof lastEnteredName_, member.name, kCrewNameMaxAdd);
  AddMember(member.name, link->arrivalAge, link->arrivalPulse, link->arrivalWeight, member.role);
  return found == kArrivalTransferredIn ? kArrivalTransferredIn : kArrivalWalkedIn;
}

}  // namespace qor
