// The visiting ship "Visitor": what it holds, for the files that make it up
// (visitor.cpp: scenario, seats and message line; visitor_crew.cpp: crew
// coming and going; visitor_keys.cpp: its keys).
#pragma once

#include <memory>
#include <vector>

#include "crew_member.h"
#include "hostapi.h"

namespace visitor {

constexpr int kMaxPoints = 16;
constexpr int kMaxCrew = 100;
constexpr int kMessageSize = 256;  // what the host's debug line holds
// "UMmuT" + a receiver name of at most 33 characters, so that the name fits
// a record's name field with room to spare.
constexpr int kReceiverNameMax = 33;
constexpr int kTransferNameSize = 5 + kReceiverNameMax + 1;

struct CrewLock {
  ATTACHMENTHANDLE point;
  double door;    // as published: 0 closed, anything else open
  double box[6];  // xmin, xmax, ymin, ymax, zmin, zmax in the ship's frame
  double seats;   // SEATS as its line gave it
};

// A member sent across whose receiver has not been seen to take them in.
struct PendingTransfer {
  Member member;  // as the roster held them
  char vesselName[kTransferNameSize];
  int misses;       // checks in a row that found the vessel but not our record
  bool recordLost;  // loaded while the exchange file no longer held our record
};

// Results of sending a member, each with its message (visitor_keys.cpp).
enum class SendResult {
  Transferred,
  WentOut,
  AirlockClosed,
  ReceiverTakesNoCrew,
  ReceiverClosed,
  ReceiverFull,
  ReceiverNameUnusable,
  TransferUnderWay,
  FileNotWritten,
  NoVesselMade,
};

class Visitor final : public VESSEL2 {
 public:
  Visitor(OBJHANDLE hObj, int fmodel) : VESSEL2(hObj, fmodel) {}

  void clbkSetClassCaps(FILEHANDLE cfg) override;
  void clbkLoadStateEx(FILEHANDLE scn, void* status) override;
  void clbkSaveState(FILEHANDLE scn) override;
  void clbkPostCreation() override;
  void clbkPostStep(double simt, double simdt, double mjd) override;
  void clbkFocusChanged(bool getfocus, OBJHANDLE hNewVessel, OBJHANDLE hOldVessel) override;
  int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) override;

 private:
  // Scenario lines (visitor.cpp).
  bool ReadAttach(const char* text);
  bool ReadCrewLock(const char* text);
  bool ReadCrewLine(const char* text);
  bool ReadTransferLine(const char* text);
  void SaveCrewLines(FILEHANDLE scn) const;

  // Seats, roster and the crew locks (visitor.cpp).
  int Seats() const;
  bool SeatFree() const { return CrewCount() < Seats(); }
  bool DoorOpen() const;
  void SetDoors(double door);
  void Publish() const;
  void Board(const Member& m);
  void Leave(int slot);
  void ComeBack(const Member& m);
  void SeatReturningMembers();

  // Crew coming and going (visitor_crew.cpp).
  void CrewCheck();
  void TakeTransferIn();
  void CheckPendingTransfer(bool onlyWhenVesselGone);
  void SettleGonePendingTransfer() { CheckPendingTransfer(true); }
  void CheckLoadedPendingTransfer();
  SendResult SendSelected(const Member& m, OBJHANDLE mate);
  SendResult TransferTo(OBJHANDLE mate, const Member& m);
  SendResult GoOut(const Member& m);

  // Keys and the message line (visitor_keys.cpp, visitor.cpp).
#if defined(__GNUC__)
  __attribute__((format(printf, 2, 3)))
#endif
  void
  Say(const char* format, ...);
  void Select(int step);
  void ToggleDoors();
  void SayInformation();
  void SendKey();

  int CrewCount() const { return static_cast<int>(crew_.size()); }
  int ReturningCount() const { return static_cast<int>(returning_.size()); }
  int LockCount() const { return static_cast<int>(locks_.size()); }

  // What every frame looks at comes first; the rest is held out of line and
  // made only when a ship has it, so that a frame of many ships stays small.
  double crewTimer_ = 0;
  std::vector<CrewLock> locks_;
  // Members whose transfer failed while no seat was free; they come in first.
  std::vector<Member> returning_;
  std::unique_ptr<PendingTransfer> pending_;  // only while one is under way
  std::vector<Member> crew_;
  int selected_ = 0;
  bool focus_ = false;
  std::vector<ATTACHMENTHANDLE> points_;
  std::unique_ptr<char[]> message_;  // kMessageSize, from the first message on
};

}  // namespace visitor
