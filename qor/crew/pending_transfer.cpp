// Transfers this base sent that its receiver has not taken in yet. The member
// travels only in the transfer vessel and the one exchange file of the
// simulation; when either can no longer reach the receiver, the member comes
// back aboard, exactly once and with their own data.
#include <cstring>

#include "crew/crew_manager.h"
#include "crew/crew_text.h"
#include "crew/crew_token.h"
#include "crew/crew_vessel.h"
#include "crew/exchange_record.h"
#include "layout/base_layout.h"

namespace qor {

namespace {

// The host deletes a vessel at the end of the frame: a receiver that has just
// taken the record still shows its transfer vessel until then, so a record is
// gone only when two checks in a row miss it.
constexpr int kMissesForGone = 2;

bool IsLineEnd(char c) { return c == '\0' || c == '\r' || c == '\n'; }

bool HasPendingKey(const char* line) {
  for (int i = 0; i < layout::kTransferLineKeyLength; ++i) {
    if (line[i] == '\0' || CrewUpper(line[i]) != layout::kTransferLineKey[i]) return false;
  }
  return CrewIsBlank(line[layout::kTransferLineKeyLength]);
}

// What the exchange file holds for the member when it is this transfer's.
struct ExpectedRecord {
  char name[kCrewNameSize];
  int32_t age, pulse, weight;
};

ExpectedRecord RecordOf(const CrewMember& m) {
  ExpectedRecord r = {};
  char baseName[kCrewRoleSize + kCrewNameSize + 1];
  CrewVesselBaseName(m, baseName, sizeof baseName);
  TransferRecordName(baseName, r.name, sizeof r.name);
  r.age = TravellingAge(m.age);
  r.pulse = TravellingPulse(m.pulse);
  r.weight = static_cast<int32_t>(m.weight);
  return r;
}

bool IsCrewClass(const char* className) {
  return className != nullptr &&
         CrewStartsWith<layout::kCrewClassLength>(className, layout::kCrewClass);
}

// The transfer vessel, if it is still there, and whether its receiver is
// there to take it in: a vessel of its name that publishes a crew airlock.
struct PendingSight {
  OBJHANDLE vessel;
  bool receiver;
};

PendingSight LookForTransfer(const char* vesselName) {
  PendingSight sight = {nullptr, false};
  const char* receiverName = vesselName + layout::kCrewPrefixLength;
  for (DWORD i = 0; i < oapiGetVesselCount(); ++i) {
    OBJHANDLE h = oapiGetVesselByIndex(static_cast<int>(i));
    VESSEL* v = h != nullptr ? oapiGetVesselInterface(h) : nullptr;
    const char* name = v != nullptr ? v->GetName() : nullptr;
    if (name == nullptr) continue;
    if (std::strcmp(name, vesselName) == 0 && IsCrewClass(v->GetClassNameA())) {
      sight.vessel = h;
    } else if (std::strcmp(name, receiverName) == 0) {
      sight.receiver = PublishesCrewAirlock(*v);
    }
  }
  return sight;
}

// A transfer vessel's name as this module makes them: "UMmuT" and a receiver
// name that knows it as its own.
bool IsTransferVesselName(const char* name) {
  return CrewStartsWith<layout::kCrewPrefixLength>(name, layout::kTransferPrefix) &&
         ReceiverCanRecogniseItsName(name + layout::kCrewPrefixLength);
}

}  // namespace

const PendingTransfer& CrewManager::Pending() const { return pending_; }

void CrewManager::BeginPendingTransfer(const CrewMember& member, const char* vesselName) {
  pending_ = PendingTransfer{};
  pending_.state = PendingTransfer::kWaiting;
  pending_.member = member;
  pending_.vesselSeen = 1;  // just made
  CrewCopyText(pending_.vesselName, sizeof pending_.vesselName, vesselName, kCrewVesselNameMax);
}

bool CrewManager::PendingRecordInFile(bool* otherRecord) const {
  unsigned char raw[kExchangeRecordSize];
  *otherRecord = false;
  if (!ReadExchangeFile(layout::kTransferFile, raw)) return false;
  CrewExchangeRecord found;
  DecodeExchangeRecord(raw, found);
  const ExpectedRecord ours = RecordOf(pending_.member);
  const bool same = std::memchr(found.name, '\0', sizeof found.name) != nullptr &&
                    std::strcmp(found.name, ours.name) == 0 && found.age == ours.age &&
                    found.pulse == ours.pulse && found.weight == ours.weight;
  *otherRecord = !same;
  return same;
}

int CrewManager::CheckPendingTransfer(PendingCheck check) {
  const bool mayDelete = check != PendingCheck::kInSave;
  if (pending_.state == PendingTransfer::kWaiting) {
    const PendingSight sight = LookForTransfer(pending_.vesselName);
    bool otherRecord = false;
    const bool recordThere = PendingRecordInFile(&otherRecord);
    if (sight.vessel == nullptr) {
      // Taken in: the vessel we saw is gone, and the receiver took the record
      // with it. A vessel never seen since a load never reached this world;
      // one gone with the record left behind was put out by someone else, or
      // by a receiver that could not take the record out of its file.
      if (!recordThere && pending_.vesselSeen != 0) {
        pending_ = PendingTransfer{};
        return 0;
      }
      if (recordThere) RemoveExchangeFile(layout::kTransferFile);
      pending_.state = PendingTransfer::kReturning;
    } else {
      pending_.vesselSeen = 1;
      if (!sight.receiver) {
        // Nobody left to take it in; the vessel goes in a frame, not in a save.
        if (!mayDelete) return 0;
        oapiDeleteVessel(sight.vessel, nullptr);
        if (recordThere) RemoveExchangeFile(layout::kTransferFile);
        pending_.state = PendingTransfer::kReturning;
      } else if (recordThere) {
        pending_.recordMisses = 0;
      } else {
        // A miss only while the folder is there: out of reach with it, the
        // record may come back and be taken in, and a receiver that takes it
        // shows us its vessel until the frame ends.
        if (check == PendingCheck::kInFrame && ExchangeFolderThere(layout::kTransferFile)) {
          ++pending_.recordMisses;
        }
        if (pending_.recordMisses < kMissesForGone || !mayDelete) return 0;
        oapiDeleteVessel(sight.vessel, nullptr);
        pending_.state = PendingTransfer::kReturning;
      }
    }
  }
  if (pending_.state != PendingTransfer::kReturning || count_ >= seatCount_) return 0;

  const CrewMember m = pending_.member;
  pending_ = PendingTransfer{};
  if (AddMember(m.name, m.age, m.pulse, static_cast<int>(m.weight), m.role) != 1) return 0;
  CrewCopyText(lastEnteredName_, sizeof lastEnteredName_, m.name, kCrewNameMaxAdd);
  return 1;
}

int CrewManager::TrackPendingTransfer(double simdt) {
  if (pending_.state == PendingTransfer::kNone || !Ready()) return 0;
  pending_.checkTimer += simdt;
  if (!(pending_.checkTimer > layout::kCrewScanInterval)) return 0;
  pending_.checkTimer = 0;
  return CheckPendingTransfer(PendingCheck::kInFrame);
}

void CrewManager::SettlePendingTransfer(PendingCheck check) {
  if (pending_.state != PendingTransfer::kNone && Ready()) CheckPendingTransfer(check);
}

int CrewManager::SavePendingTransfer(FILEHANDLE scn) const {
  if (pending_.state == PendingTransfer::kNone || scn == nullptr) return 0;
  char token[kCrewTokenValueSize];
  WriteCrewToken(pending_.member, token, sizeof token);
  char value[kCrewTokenValueSize + kCrewNameSize + 1];
  CrewCopyText(value, sizeof value, token, sizeof token);
  if (pending_.state == PendingTransfer::kWaiting) {
    CrewAppendText(value, sizeof value, " ", 1);
    CrewAppendText(value, sizeof value, pending_.vesselName, kCrewVesselNameMax);
  }
  char key[sizeof layout::kTransferLineKey];  // the host takes the key as a writable text
  std::memcpy(key, layout::kTransferLineKey, sizeof key);
  oapiWriteScenario_string(scn, key, value);
  return 1;
}

int CrewManager::LoadPendingTransfer(const char* line) {
  if (!Ready() || line == nullptr || pending_.state != PendingTransfer::kNone) return 0;
  if (!HasPendingKey(line)) return 0;
  char token[kCrewTokenSize];
  const char* rest = TakeCrewToken(line + layout::kTransferLineKeyLength, token);
  CrewMember member;
  // A member who died aboard travels too: their line must load again.
  if (rest == nullptr || !ReadCrewToken(token, member, kTokenOfAnyPulse)) return 0;
  char vesselName[kCrewTokenSize];
  rest = TakeCrewToken(rest, vesselName);
  if (rest == nullptr) return 0;
  while (CrewIsBlank(*rest)) ++rest;
  if (!IsLineEnd(*rest)) return 0;

  if (vesselName[0] == '\0') {
    pending_ = PendingTransfer{};
    pending_.state = PendingTransfer::kReturning;
    pending_.member = member;
    return 1;
  }
  if (!IsTransferVesselName(vesselName)) return 0;
  BeginPendingTransfer(member, vesselName);
  // Seen only once the first frame finds it: the scenario may not hold it.
  pending_.vesselSeen = 0;
  pending_.checkTimer = layout::kCrewScanInterval + 1;
  bool otherRecord = false;
  if (!PendingRecordInFile(&otherRecord)) {
    // Only one transfer waits in a world, and the saved one is ours: another
    // member's record is left over from elsewhere, and a receiver taking it
    // in would double that member.
    if (otherRecord) RemoveExchangeFile(layout::kTransferFile);
    pending_.recordMisses = kMissesForGone;
  }
  return 1;
}

}  // namespace qor
