// Transfer into a docked vessel that takes crew: the receiver's published
// seats and door, and the short-lived crew vessel addressed to it.
#include <cstring>

#include "crew/crew_manager.h"
#include "crew/crew_text.h"
#include "crew/crew_vessel.h"
#include "crew/exchange_record.h"
#include "layout/base_layout.h"

namespace qor {

namespace {

bool IsCrewAirlockId(const char* id) {
  return id != nullptr && std::strcmp(id, layout::kCrewAirlockId) == 0;
}

// One exchange file serves every transfer of the simulation. While a transfer
// vessel waits for its receiver, its member is only in that file, and a second
// transfer would write over it: the first member would be lost, and the
// second would arrive twice or never.
bool TransferPending() {
  for (DWORD i = 0; i < oapiGetVesselCount(); ++i) {
    OBJHANDLE h = oapiGetVesselByIndex(static_cast<int>(i));
    VESSEL* v = h != nullptr ? oapiGetVesselInterface(h) : nullptr;
    if (v == nullptr) continue;
    const char* className = v->GetClassNameA();
    const char* name = v->GetName();
    if (className != nullptr &&
        CrewStartsWith<layout::kCrewClassLength>(className, layout::kCrewClass) &&
        name != nullptr &&
        CrewStartsWith<layout::kCrewPrefixLength>(name, layout::kTransferPrefix)) {
      return true;
    }
  }
  return false;
}

}  // namespace

int CrewLink::DockedFreeSeats() {
  if (airlockAttachment == nullptr || ownerInterface == nullptr) return -1;
  DOCKHANDLE port = ownerInterface->GetDockHandle(static_cast<UINT>(transferDock));
  if (port == nullptr) return -1;
  OBJHANDLE receiver = ownerInterface->GetDockStatus(port);
  if (receiver == nullptr) return -1;
  VESSEL* v = oapiGetVesselInterface(receiver);
  if (v == nullptr) return -1;
  DWORD n = v->AttachmentCount(false);
  for (DWORD i = 0; i < n; ++i) {
    ATTACHMENTHANDLE a = v->GetAttachmentHandle(false, i);
    if (a == nullptr || !IsCrewAirlockId(v->GetAttachmentId(a))) continue;
    VECTOR3 pos, dir, rot;
    v->GetAttachmentParams(a, pos, dir, rot);
    return static_cast<int>(rot.z);
  }
  return -1;
}

int CrewLink::SpawnTransferVessel(OBJHANDLE receiver, const char* baseName, int age, int parameter,
                                  int pulse, int weight, const VECTOR3* rotation) {
  VESSEL* v = oapiGetVesselInterface(receiver);
  if (v == nullptr) return kSpawnNoInterface;
  DWORD n = v->AttachmentCount(false);
  if (n == 0) return kSpawnReceiverTakesNoCrew;
  bool closedSeen = false;
  bool found = false;
  VECTOR3 pos = {0, 0, 0}, dir = {0, 0, 0}, rot = {0, 0, 0};
  for (DWORD i = 0; i < n && !found; ++i) {
    ATTACHMENTHANDLE a = v->GetAttachmentHandle(false, i);
    if (a == nullptr || !IsCrewAirlockId(v->GetAttachmentId(a))) continue;
    v->GetAttachmentParams(a, pos, dir, rot);
    if (rot.x != 0) {
      found = true;
    } else {
      closedSeen = true;
    }
  }
  if (!found) return closedSeen ? kSpawnReceiverClosed : kSpawnReceiverTakesNoCrew;

  // "UMmuT" + the receiver's name must reach the receiver whole, or it would
  // not know the crew vessel as its own: such a transfer is refused. So is a
  // name with a blank, which the crew vessel's name carries as "_", or with a
  // control character.
  const char* receiverName = v->GetName();
  if (!ReceiverCanRecogniseItsName(receiverName)) return kSpawnNoVessel;
  if (TransferPending()) return kSpawnNoVessel;

  VESSELSTATUS vs = CrewVesselTemplate(*v);
  VECTOR3 centre = _V((pos.x + pos.y) / 2, (pos.z + dir.x) / 2, (dir.y + dir.z) / 2);
  v->Local2Rel(centre, vs.rpos);
  vs.status = 0;

  char vesselName[kCrewVesselNameMax + 1];
  CrewCopyText(vesselName, sizeof vesselName, layout::kTransferPrefix, layout::kCrewPrefixLength);
  CrewAppendText(vesselName, sizeof vesselName, receiverName, kReceiverNameMax);

  CrewExchangeRecord& record = SharedExchangeRecord();
  std::memset(record.name, 0, sizeof record.name);
  TransferRecordName(baseName, record.name, sizeof record.name);
  SetRecordMember(record, age, pulse, parameter, weight, 0);
  // The record is the member while the transfer vessel travels: no record,
  // no transfer.
  if (!WriteExchangeFile(layout::kTransferFile)) return kSpawnNoRecord;

  OBJHANDLE vessel = CreateCrewVessel(vesselName, vs, rotation);
  VESSEL* crewVessel = vessel != nullptr ? oapiGetVesselInterface(vessel) : nullptr;
  if (crewVessel == nullptr) {
    // The member stays aboard, so nothing may carry them over as well.
    if (vessel != nullptr) oapiDeleteVessel(vessel, nullptr);
    RemoveExchangeFile(layout::kTransferFile);
    return kSpawnNoCrewVessel;
  }
  crewVessel->CreateAttachment(true, _V(age, pulse, weight), _V(0, 0, 0), _V(0, 0, 0), "U-Mm",
                               false);
  CrewCopyText(sentVesselName, sizeof sentVesselName, vesselName, kCrewVesselNameMax);
  return kSpawnTransferred;
}

void TransferRecordName(const char* baseName, char* out, size_t size) {
  CrewCopyText(out, size, layout::kWalkerPrefix, layout::kCrewPrefixLength);
  CrewAppendText(out, size, baseName, kCrewVesselNameMax - 5);
}

bool PublishesCrewAirlock(VESSEL& v) {
  const DWORD n = v.AttachmentCount(false);
  for (DWORD i = 0; i < n; ++i) {
    ATTACHMENTHANDLE a = v.GetAttachmentHandle(false, i);
    if (a != nullptr && IsCrewAirlockId(v.GetAttachmentId(a))) return true;
  }
  return false;
}

bool ReceiverCanRecogniseItsName(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  if (CrewTextLength(name, kReceiverNameMax) > static_cast<size_t>(kReceiverNameMax)) return false;
  // Nor a blank, a tab or another control character: the saved line of a
  // waiting transfer could not carry the name back.
  for (const char* c = name; *c != '\0'; ++c) {
    if (static_cast<unsigned char>(*c) <= ' ' || *c == '\x7f') return false;
  }
  return true;
}

}  // namespace qor
