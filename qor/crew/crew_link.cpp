// The module-wide crew link table and what a link publishes on the base's
// crew airlock attachment.
#include <cstring>

#include "crew/crew_link_table.h"
#include "crew/crew_manager.h"

namespace qor {

namespace {

CrewLink gCrewLinks[kCrewLinkCount] = {};
// Next index a successful Bind takes, 0, 1, 2 ... in binding order.
int gNextCrewLink = 0;
// Records whose base is gone. They are handed out again only once every
// record has been handed out once: a process that loads scenario after
// scenario would otherwise run out of records, and its later bases of crew.
bool gCrewLinkReleased[kCrewLinkCount] = {};
CrewExchangeRecord gExchangeRecord = {};

}  // namespace

CrewExchangeRecord& SharedExchangeRecord() { return gExchangeRecord; }

CrewLink* CrewLinkAt(int index) {
  if (index < 0 || index >= kCrewLinkCount) return nullptr;
  return &gCrewLinks[index];
}

int CrewLinksHandedOut() { return gNextCrewLink; }

// Hands out the next record of the table, then records given back; -1 once
// all are in use.
int CrewLinkNextFree() {
  if (gNextCrewLink < kCrewLinkCount) return gNextCrewLink;
  for (int i = 0; i < kCrewLinkCount; ++i) {
    if (gCrewLinkReleased[i]) return i;
  }
  return -1;
}

void CrewLinkTake() {
  const int index = CrewLinkNextFree();
  if (index < 0) return;
  if (index == gNextCrewLink) {
    ++gNextCrewLink;
  } else {
    gCrewLinkReleased[index] = false;
  }
}

void CrewLinkRelease(int index) {
  if (index < 0 || index >= kCrewLinkCount) return;
  // Nothing of the gone base may linger for the next one.
  std::memset(&gCrewLinks[index], 0, sizeof gCrewLinks[index]);
  gCrewLinkReleased[index] = true;
}

void CrewLink::Reset(OBJHANDLE owner) {
  transferDock = 0;
  ownerInterface = owner != nullptr ? oapiGetVesselInterface(owner) : nullptr;
  arrivalScanTimer = oapiRand();
  ownerHandle = owner;
  airlockAttachment = nullptr;
  skipDockedVessel = 0;
  arrivedVessel = nullptr;
  airlockDefined = 0;
  doorState = 0;
  for (float& b : airlockBox) b = 0.0f;
  std::memset(arrivalName, 0, sizeof arrivalName);
  arrivalAge = 0;
  arrivalPulse = 0;
  arrivalWeight = 60;
  publishedReserve = 1000;
  publishedFreeSeats = 1000;
  ejectFlag = 0;
  std::memset(sentVesselName, 0, sizeof sentVesselName);
}

void CrewLink::PublishAirlock() {
  if (airlockAttachment == nullptr || ownerInterface == nullptr) return;
  ownerInterface->SetAttachmentParams(airlockAttachment,
                                      _V(airlockBox[0], airlockBox[1], airlockBox[2]),
                                      _V(airlockBox[3], airlockBox[4], airlockBox[5]),
                                      _V(doorState, publishedReserve, publishedFreeSeats));
}

void CrewLink::PublishFreeSeats(int freeSeats) {
  if (airlockAttachment == nullptr) return;
  publishedFreeSeats = freeSeats;
  publishedReserve = 0;
  PublishAirlock();
}

CrewManager::~CrewManager() {
  if ((state_ & kBound) != 0) CrewLinkRelease(linkIndex_);
}

CrewLink* CrewManager::Link() const {
  if ((state_ & kBound) == 0 || linkIndex_ < 0 || linkIndex_ >= kCrewLinkCount) return nullptr;
  return CrewLinkAt(linkIndex_);
}

void CrewManager::PublishSeats() {
  CrewLink* link = Link();
  if (link != nullptr) link->PublishFreeSeats(seatCount_ - count_);
}

}  // namespace qor
