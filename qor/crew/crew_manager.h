// The crew of one base: its roster, its crew airlock and its part in the crew
// protocol of the crew add-on (crew vessels, exchange files, attachments).
#pragma once

#include <cstdint>

#include "hostapi.h"

namespace qor {

constexpr int kMaxCrew = 100;
constexpr int kCrewLinkCount = 100;
constexpr int kCrewNameSize = 40;  // with the terminator
constexpr int kCrewNameMaxAdd = 25;
constexpr int kCrewNameMaxLookup = 39;
constexpr int kCrewRoleSize = 5;  // with the terminator
constexpr int kCrewMeshSize = 151;

// Bounds of a member's numbers, inclusive. The roster clamps into them on
// the way in; a member's pulse set later stays below the roster's own top.
struct CrewRange {
  int low, high;
};
constexpr CrewRange kRosterAge = {1, 140};
constexpr CrewRange kRosterPulse = {0, 180};
constexpr CrewRange kRosterWeight = {5, 300};
constexpr CrewRange kSetPulse = {0, 130};

// What Bind gives a manager.
constexpr int kBoundSeatCount = 8;
constexpr int kFixedCrewParameter = 100;
constexpr const char* kDefaultCrewVesselMesh = "UMmu\\UMMu";

// Results of Bind.
enum BindResult : int { kBindDone = 1, kBindNoOwner = -1, kBindNoCrewAddon = -999 };

// Results of EvaOrTransfer and Eject.
enum EvaResult : int {
  kEvaTransferred = 2,
  kEvaLeft = 1,
  kEvaNobodyAboard = 0,
  kEvaAirlockClosed = -1,
  kEvaReceiverAirlockClosed = -2,
  kEvaReceiverFull = -3,
  kEvaNoSuchMember = -4,
  kEvaReceiverTakesNoCrew = -5,
  kEvaFailed = -6,
};

// Results of ProcessArrivals (the DetectArrival results 1 and 2 alike).
enum ArrivalResult : int {
  kArrivalNotReady = -1,
  kArrivalNone = 0,
  kArrivalWalkedIn = 1,
  kArrivalTransferredIn = 2,
};
constexpr int kDetectNoOwner = -3;
// A transfer addressed to us whose record could not be taken out of its file.
constexpr int kDetectTransferNotTaken = 3;

// One roster entry.
struct CrewMember {
  char name[kCrewNameSize];
  int32_t age;
  int32_t pulse;
  double weight;
  char role[kCrewRoleSize];
};

// The 104 bytes of the crew exchange files; integers little-endian.
struct CrewExchangeRecord {
  char name[40];
  char mesh[40];
  int32_t age;
  int32_t pulse;
  int32_t parameter;
  int32_t weight;
  int32_t reserved;
  int32_t ejectFlag;
};
static_assert(sizeof(CrewExchangeRecord) == 104, "exchange record is 104 bytes");

// The module-wide record buffer shared by every base.
CrewExchangeRecord& SharedExchangeRecord();

// A base's record in the module-wide crew link table: what it publishes to
// other vessels and what it learns from arriving crew vessels.
struct CrewLink {
  int32_t transferDock;
  VESSEL* ownerInterface;
  double arrivalScanTimer;
  OBJHANDLE ownerHandle;
  ATTACHMENTHANDLE airlockAttachment;
  int32_t skipDockedVessel;
  OBJHANDLE arrivedVessel;
  int32_t airlockDefined;
  int32_t doorState;
  float airlockBox[6];  // xmin, xmax, ymin, ymax, zmin, zmax
  char arrivalName[kCrewNameSize];
  int32_t arrivalAge;
  int32_t arrivalPulse;
  int32_t arrivalWeight;
  int32_t publishedReserve;
  int32_t publishedFreeSeats;
  int32_t ejectFlag;
  // Name of the transfer vessel the last successful transfer made.
  char sentVesselName[kCrewNameSize];

  void Reset(OBJHANDLE owner);
  // Rewrites the three vectors of the crew airlock attachment, when it exists.
  void PublishAirlock();
  // Sets free seats and reserve 0 and publishes them, when the attachment exists.
  void PublishFreeSeats(int freeSeats);

  int DockedFreeSeats();
  int SpawnCrewVessel(const char* baseName, int age, int parameter, int pulse, int weight,
                      const char* mesh, const VECTOR3* position, const VECTOR3* rotation,
                      const VECTOR3* speed);
  // The transfer branch, once the receiver docked at the transfer dock is known.
  int SpawnTransferVessel(OBJHANDLE receiver, const char* baseName, int age, int parameter,
                          int pulse, int weight, const VECTOR3* rotation);
  int DetectArrival();

  // The arrival name without "UMmu_"; its first 32 characters count.
  const char* ArrivalNameTail() const;
};

// The module-wide crew link table.
// The table's record of that index; null outside the table.
CrewLink* CrewLinkAt(int index);
int CrewLinksHandedOut();

// A member this base sent by transfer, until the receiver has taken them in:
// while the transfer vessel travels, the member is in no roster.
struct PendingTransfer {
  enum State : int32_t { kNone = 0, kWaiting = 1, kReturning = 2 };
  int32_t state;
  CrewMember member;               // as they left the roster
  char vesselName[kCrewNameSize];  // "UMmuT" + the receiver's name
  int32_t recordMisses;            // checks in a row that found the record gone
  int32_t vesselSeen;              // the transfer vessel was in the world
  double checkTimer;               // seconds of simulated time since the last check
};

// Who looks at a waiting transfer: the frame every 0.25 s, a key before a new
// transfer, a save (which may not delete a vessel: the host would still save it).
enum class PendingCheck { kInFrame, kOnKey, kInSave };

class CrewManager {
 public:
  enum StateFlag : int32_t { kBound = 1, kAirlockDefined = 2 };

  CrewManager() = default;
  // Gives the crew link record back to the table.
  ~CrewManager();
  // One manager per link record.
  CrewManager(const CrewManager&) = delete;
  CrewManager& operator=(const CrewManager&) = delete;

  // roster
  int Bind(OBJHANDLE owner);
  int SetSeatCount(int n);
  int AddMember(const char* name, int age, int pulse, int weight, const char* role);
  int RemoveMember(const char* name);
  int MemberCount() const;
  const char* MemberName(int slot) const;
  const char* MemberRole(int slot) const;
  int MemberAge(int slot) const;
  int SetMemberPulse(int slot, int pulse);
  int AgeOf(const char* name) const;
  const char* RoleOf(const char* name) const;
  const char* LastLeftName() const;
  const char* LastEnteredName() const;
  bool Ready() const;
  int SeatCount() const;
  double TotalWeight() const;
  const CrewMember* Slot(int slot) const;  // null outside 0 .. count - 1

  // airlock, EVA, eject
  int SetAirlockBox(int door, float xmin, float xmax, float ymin, float ymax, float zmin,
                    float zmax);
  int SetEvaPlacement(const VECTOR3& position, const VECTOR3& rotation);
  int SetTransferDock(int port);
  int SetAirlockOpen(int open);
  int GetAirlockOpen();
  int SetCrewVesselMesh(const char* mesh);
  const char* CrewVesselMesh() const;
  int EvaOrTransfer(const char* name);
  int Eject(const char* name);

  // scenario records
  int SaveCrewRecords(FILEHANDLE scn) const;
  int LoadCrewRecord(const char* line);

  // arrivals
  int ProcessArrivals();
  // False while the crew airlock is closed: ProcessArrivals then finds
  // nothing, and the frame at rest need not call it.
  bool ArrivalsPossible() const { return crewAirlockState_ != 0; }

  // transfers sent and not yet taken in
  // Once every 0.25 s of simulated time while a transfer waits: 1 when its
  // member came back aboard because it can no longer arrive.
  int TrackPendingTransfer(double simdt);
  // False with no transfer sent and not yet taken in: TrackPendingTransfer
  // then does nothing.
  bool HasPendingTransfer() const { return pending_.state != PendingTransfer::kNone; }
  // Settles a transfer whose vessel is gone (before a save, or a new transfer).
  void SettlePendingTransfer(PendingCheck check);
  int SavePendingTransfer(FILEHANDLE scn) const;
  int LoadPendingTransfer(const char* line);
  const PendingTransfer& Pending() const;

  CrewLink* Link() const;  // null before a successful Bind

 private:
  int FindMember(const char* name) const;
  void PublishSeats();
  void BeginPendingTransfer(const CrewMember& member, const char* vesselName);
  // Returns 1 when the member came back aboard.
  int CheckPendingTransfer(PendingCheck check);
  bool PendingRecordInFile(bool* otherRecord) const;

  CrewMember roster_[kMaxCrew] = {};
  int32_t state_ = 0;
  int32_t count_ = 0;
  int32_t seatCount_ = 0;
  double totalWeight_ = 0;
  int32_t loadedLineCounter_ = -1;
  int32_t crewAirlockState_ = 0;
  int32_t fixedCrewParameter_ = 100;
  char crewVesselMesh_[kCrewMeshSize] = {};
  VECTOR3 evaPosition_{0, 0, 3};
  VECTOR3 evaRotation_{0, 0, 0};
  VECTOR3 ejectPosition_{0, 0, 0};
  VECTOR3 ejectRotation_{0, 0, 0};
  VECTOR3 ejectSpeed_{0, 2, 0};
  char lastLeftName_[kCrewNameSize] = {};
  char lastEnteredName_[kCrewNameSize] = {};
  OBJHANDLE owner_ = nullptr;
  int32_t linkIndex_ = -1;
  PendingTransfer pending_ = {};
};

}  // namespace qor
