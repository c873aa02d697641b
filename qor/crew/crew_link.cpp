// The module-wide crew link table and what a link publishes on the base's
// crew airlock attachment.
#include <cstring>

#include "crew/crew_manager.h"

namespace {

CrewLink g_crewLinks[kCrewLinkCount] = {};
// Next index a successful Bind takes; indices are never given back.
int g_nextCrewLink = 0;
CrewExchangeRecord g_exchangeRecord = {};

}  // namespace

CrewExchangeRecord& SharedExchangeRecord() { return g_exchangeRecord; }

CrewLink& CrewLinkAt(int index) {
  if (index < 0) index = 0;
  if (index >= kCrewLinkCount) index = kCrewLinkCount - 1;
  return g_crewLinks[index];
}

int CrewLinksHandedOut() { return g_nextCrewLink; }

// Hands out the next record of the table; -1 once all are in use.
int CrewLinkNextFree() { return g_nextCrewLink < kCrewLinkCount ? g_nextCrewLink : -1; }
void CrewLinkTake() {
  if (g_nextCrewLink < kCrewLinkCount) ++g_nextCrewLink;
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

CrewLink* CrewManager::Link() const {
  if ((state_ & kBound) == 0 || linkIndex_ < 0 || linkIndex_ >= kCrewLinkCount) return nullptr;
  return &CrewLinkAt(linkIndex_);
}

void CrewManager::PublishSeats() {
  CrewLink* link = Link();
  if (link != nullptr) link->PublishFreeSeats(seatCount_ - count_);
}
