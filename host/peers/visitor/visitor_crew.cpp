// Crew coming aboard the Visitor and leaving it: transfer vessels addressed
// to it, its own transfers until they are seen to arrive, and EVA.
#include <cstdio>
#include <cstring>

#include "../shared/plain_file.h"
#include "crew_exchange.h"
#include "visitor.h"

namespace visitor {

namespace {

constexpr double kCheckInterval = 0.25;  // seconds of simulated time
// The host deletes a vessel only at the end of a frame, so a receiver that
// has just taken our record in may still show its transfer vessel once.
constexpr int kMissesForLost = 2;
const char kCrewClass[] = "UMmu";
const char kTransferPrefix[] = "UMmuT";
const char kEvaMesh[] = "UMmu\\UMMu";

bool IsCrewClass(const char* className) {
  return className != nullptr && std::strncmp(className, kCrewClass, 4) == 0;
}

bool IsTransferName(const char* name) {
  return name != nullptr && std::strncmp(name, kTransferPrefix, 5) == 0;
}

// A receiver recognises "UMmuT" + its own name only if that name reaches it
// whole: short enough for a record, and without blanks, which vessel names
// would carry as '_'.
bool ReceiverNameUsable(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  for (int i = 0; name[i] != '\0'; ++i) {
    if (i >= kReceiverNameMax || static_cast<unsigned char>(name[i]) <= ' ') return false;
  }
  return true;
}

bool PublishesCrewAirlock(VESSEL& v) {
  const DWORD n = v.AttachmentCount(false);
  for (DWORD i = 0; i < n; ++i) {
    ATTACHMENTHANDLE a = v.GetAttachmentHandle(false, i);
    const char* id = a != nullptr ? v.GetAttachmentId(a) : nullptr;
    if (id != nullptr && std::strcmp(id, "UMmu") == 0) return true;
  }
  return false;
}

// One exchange file serves the whole world: while a transfer vessel waits,
// its member lives only in that file.
bool TransferInWorld() {
  for (DWORD i = 0; i < oapiGetVesselCount(); ++i) {
    OBJHANDLE h = oapiGetVesselByIndex(static_cast<int>(i));
    VESSEL* v = h != nullptr ? oapiGetVesselInterface(h) : nullptr;
    if (v != nullptr && IsCrewClass(v->GetClassNameA()) && IsTransferName(v->GetName())) {
      return true;
    }
  }
  return false;
}

VECTOR3 BoxCentre(const double box[6]) {
  return _V((box[0] + box[1]) / 2, (box[2] + box[3]) / 2, (box[4] + box[5]) / 2);
}

// A crew vessel's start: the template's state at a point of its frame, at
// rest with it, in free flight.
VESSELSTATUS CrewVesselStatus(const VESSEL& from, const VECTOR3& local) {
  VESSELSTATUS vs;
  std::memset(&vs, 0, sizeof vs);
  from.GetStatus(vs);
  vs.fuel = 1.0;
  vs.eng_main = 0.0;
  vs.eng_hovr = 0.0;
  from.Local2Rel(local, vs.rpos);
  vs.status = 0;
  return vs;
}

}  // namespace

void Visitor::clbkPostStep(double, double simdt, double) {
  if (locks_.empty() && pending_ == nullptr && returning_.empty()) return;
  crewTimer_ += simdt;
  if (!(crewTimer_ > kCheckInterval)) return;
  crewTimer_ = 0;
  CrewCheck();
}

void Visitor::CrewCheck() {
  if (pending_ != nullptr) CheckPendingTransfer(false);
  SeatReturningMembers();
  if (DoorOpen() && SeatFree()) TakeTransferIn();
}

void Visitor::TakeTransferIn() {
  const char* own = GetName();
  if (own == nullptr || own[0] == '\0') return;
  const OBJHANDLE self = GetHandle();
  for (DWORD i = 0; i < oapiGetVesselCount(); ++i) {
    OBJHANDLE h = oapiGetVesselByIndex(static_cast<int>(i));
    if (h == nullptr || h == self) continue;
    VESSEL* v = oapiGetVesselInterface(h);
    if (v == nullptr || !IsCrewClass(v->GetClassNameA())) continue;
    const char* name = v->GetName();
    if (!IsTransferName(name) || std::strcmp(name + 5, own) != 0) continue;

    // What we cannot take is left where it is: it is not ours to delete.
    ExchangeRecord r = {};
    if (ReadRecordFile(kTransferFile, &r) != FileContent::Whole || !CouldHaveTravelled(r)) return;
    Member m;
    if (!MemberFromRecord(r.name, r.age, r.pulse, r.weight, &m)) return;
    // Taken only once out of its file, or its sender would bring them back
    // too; a record that stays sends its vessel away, and so the member back.
    const bool taken = peerfile::Consume(kTransferFile);
    oapiDeleteVessel(h);
    if (!taken) return;
    Board(m);
    Say("%s came aboard %s", m.name, own);
    return;
  }
}

void Visitor::CheckPendingTransfer(bool onlyWhenVesselGone) {
  if (pending_ == nullptr) return;
  OBJHANDLE transferVessel = nullptr;
  bool receiver = false;
  const char* receiverName = pending_->vesselName + 5;
  for (DWORD i = 0; i < oapiGetVesselCount(); ++i) {
    OBJHANDLE h = oapiGetVesselByIndex(static_cast<int>(i));
    VESSEL* v = h != nullptr ? oapiGetVesselInterface(h) : nullptr;
    const char* name = v != nullptr ? v->GetName() : nullptr;
    if (name == nullptr) continue;
    if (std::strcmp(name, pending_->vesselName) == 0 && IsCrewClass(v->GetClassNameA())) {
      transferVessel = h;
    } else if (std::strcmp(name, receiverName) == 0) {
      receiver = PublishesCrewAirlock(*v);  // or it can take nobody in
    }
  }
  if (onlyWhenVesselGone && transferVessel != nullptr) return;

  const PendingTransfer was = *pending_;
  const bool ours = FileHoldsMember(kTransferFile, was.member);
  if (transferVessel != nullptr) {
    // On its way while the receiver is there and the file holds our record.
    if (!was.recordLost && receiver) {
      if (ours) {
        pending_->misses = 0;
        return;
      }
      // A miss only while the folder is there: out of reach with it, the
      // record may come back and be taken in, and a receiver that takes it
      // shows us its vessel until the frame ends.
      if (peerfile::FolderThere(kTransferFile)) ++pending_->misses;
      if (pending_->misses < kMissesForLost) return;
    }
    oapiDeleteVessel(transferVessel);
  } else if (!was.recordLost && !ours) {
    // Vessel and record both gone: the receiver took the member in.
    pending_.reset();
    Say("%s arrived in %s", was.member.name, was.vesselName + 5);
    return;
  }
  // The member can no longer arrive: back, with their own data.
  pending_.reset();
  if (ours) std::remove(kTransferFile);
  ComeBack(was.member);
}

void Visitor::CheckLoadedPendingTransfer() {
  if (FileHoldsMember(kTransferFile, pending_->member)) return;
  pending_->recordLost = true;
  // Only one transfer can wait in a world, and the saved one is ours: a
  // stranger's record left over would bring that member in twice.
  ExchangeRecord r = {};
  if (ReadRecordFile(kTransferFile, &r) == FileContent::Whole) std::remove(kTransferFile);
}

SendResult Visitor::SendSelected(const Member& m, OBJHANDLE mate) {
  if (!DoorOpen()) return SendResult::AirlockClosed;
  return mate != nullptr ? TransferTo(mate, m) : GoOut(m);
}

SendResult Visitor::TransferTo(OBJHANDLE mate, const Member& m) {
  VESSEL* receiver = oapiGetVesselInterface(mate);
  if (receiver == nullptr) return SendResult::ReceiverTakesNoCrew;
  const char* receiverName = receiver->GetName();
  if (!ReceiverNameUsable(receiverName)) return SendResult::ReceiverNameUnusable;

  bool seen = false, open = false;
  VECTOR3 pos = {0, 0, 0}, dir = {0, 0, 0}, rot = {0, 0, 0};
  const DWORD n = receiver->AttachmentCount(false);
  for (DWORD i = 0; i < n && !open; ++i) {
    ATTACHMENTHANDLE a = receiver->GetAttachmentHandle(false, i);
    const char* id = a != nullptr ? receiver->GetAttachmentId(a) : nullptr;
    if (id == nullptr || std::strcmp(id, "UMmu") != 0) continue;
    seen = true;
    receiver->GetAttachmentParams(a, pos, dir, rot);
    open = rot.x != 0;
  }
  if (!seen) return SendResult::ReceiverTakesNoCrew;
  if (!open) return SendResult::ReceiverClosed;
  if (!(rot.z >= 1.0)) return SendResult::ReceiverFull;

  SettleGonePendingTransfer();
  if (pending_ != nullptr || TransferInWorld()) return SendResult::TransferUnderWay;

  // The record first: the receiver looks for it as soon as it sees the vessel.
  ExchangeRecord& record = SharedRecord();
  FillRecord(m, &record);
  if (!WriteRecordFile(kTransferFile, record)) return SendResult::FileNotWritten;

  char vesselName[kTransferNameSize];
  std::snprintf(vesselName, sizeof vesselName, "%s%s", kTransferPrefix, receiverName);
  const double box[6] = {pos.x, pos.y, pos.z, dir.x, dir.y, dir.z};
  OBJHANDLE transferVessel =
      oapiCreateVessel(vesselName, kCrewClass, CrewVesselStatus(*receiver, BoxCentre(box)));
  VESSEL* carrier = transferVessel != nullptr ? oapiGetVesselInterface(transferVessel) : nullptr;
  if (carrier == nullptr) {
    if (transferVessel != nullptr) oapiDeleteVessel(transferVessel);
    std::remove(kTransferFile);
    return SendResult::NoVesselMade;
  }
  carrier->CreateAttachment(true, _V(record.age, record.pulse, record.weight), _V(0, 0, 0),
                            _V(0, 0, 0), "U-Mm", false);
  pending_.reset(new PendingTransfer{});
  pending_->member = m;
  std::memcpy(pending_->vesselName, vesselName, sizeof vesselName);
  Leave(selected_);
  return SendResult::Transferred;
}

SendResult Visitor::GoOut(const Member& m) {
  ExchangeRecord& record = SharedRecord();
  FillRecord(m, &record);
  std::memset(record.mesh, 0, sizeof record.mesh);
  std::snprintf(record.mesh, sizeof record.mesh, "%s", kEvaMesh);
  // The crew add-on reads it when the vessel is made, so it comes first.
  if (!WriteRecordFile(kEvaFile, record)) return SendResult::FileNotWritten;

  char vesselName[kTextFieldSize];
  std::snprintf(vesselName, sizeof vesselName, "%s", record.name);
  for (char* c = vesselName; *c != '\0'; ++c) {
    if (*c == ' ') *c = '_';
  }
  if (oapiCreateVessel(vesselName, kCrewClass, CrewVesselStatus(*this, BoxCentre(locks_[0].box))) ==
      nullptr) {
    return SendResult::NoVesselMade;
  }
  Leave(selected_);
  return SendResult::WentOut;
}

}  // namespace visitor
