// The host's own records behind the handles it gives out. Shared by the
// host's sources only; modules and the runner never see them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "hostapi.h"
#include "vecmath.h"
#include "world.h"

// Whether the host counts the calls modules make (CMake option QOR_HOST_COUNTS).
#ifndef QOR_HOST_COUNTS
#define QOR_HOST_COUNTS 1
#endif

namespace sim {

// Tags at the start of every record a handle points to, so that a handle of
// the wrong kind is refused rather than misread.
constexpr uint32_t kObjectMagic = 0x4a424f51;
constexpr uint32_t kAttachmentMagic = 0x54544151;
constexpr uint32_t kDockMagic = 0x4b434f51;
constexpr uint32_t kComponentMagic = 0x504d4351;
constexpr uint32_t kMeshMagic = 0x48534d51;
constexpr uint32_t kReaderMagic = 0x44524e51;
constexpr uint32_t kWriterMagic = 0x52574e51;

constexpr double kStartMjd = 51544.5;
constexpr int kDebugGuardSize = 64;
constexpr unsigned char kDebugGuardByte = 0xA5;
constexpr uint64_t kDefaultSeed = 0x5152u;
constexpr size_t kKeptDead = 64;

// A loaded vessel module: the class it makes and its three entry points.
struct Module {
  std::string className;
  std::string file;  // the module file loaded
  void* handle = nullptr;
  int initLibOwn = 0;       // InitLib calls with its own handle while it loaded
  int initLibOther = 0;     // InitLib calls with another handle while it loaded
  int reportedVersion = 0;  // GetModuleVersion, asked once the module is in
  VESSEL* (*init)(OBJHANDLE, int) = nullptr;
  void (*exit)(VESSEL*) = nullptr;
  int (*version)() = nullptr;
};

struct MeshRecord {
  uint32_t magic = kMeshMagic;
  std::string name;
};

struct Vessel;

// What every object handle points to: the tag and the two flags that the
// handle checks read, so that a check reads the record's first bytes only.
struct Object {
  uint32_t magic = kObjectMagic;
  bool isBody = false;
  bool alive = true;
  uint16_t spare = 0;  // never set: an alive vessel's first eight bytes are one known value
};
static_assert(sizeof(Object) == sizeof(uint64_t), "the handle check reads the first eight bytes");

// A celestial body: only the one Earth, which stands still at the origin.
struct Body : Object {
  std::string name;
  VECTOR3 pos{};
  VECTOR3 vel{};
};

struct Attachment {
  uint32_t magic = kAttachmentMagic;
  Vessel* owner = nullptr;
  bool toparent = false;
  VECTOR3 pos{}, dir{}, rot{};
  std::string id;
  bool loose = false;
  Vessel* attached = nullptr;  // parent side: the child held; child side: the parent
  Attachment* peer = nullptr;  // the point on the other vessel
};

struct Dock {
  uint32_t magic = kDockMagic;
  Vessel* owner = nullptr;
  VECTOR3 pos{}, dir{0, 0, 1}, rot{0, 1, 0};
  Vessel* mate = nullptr;
  int matePort = -1;
};

struct Component {
  uint32_t magic = kComponentMagic;
  Vessel* owner = nullptr;
  UINT anim = 0;
  double s0 = 0, s1 = 1;
  MGROUP_TRANSFORM* trans = nullptr;  // owned by the module
  Component* parent = nullptr;
};

struct ScenarioReader;

// What a vessel's record holds that neither a frame nor a scan of the list
// reads: kept out of the record so that records stay small.
struct VesselCold {
  Module* module = nullptr;
  ClassCapsView caps;
  CameraView camera;
  std::vector<const BEACONLIGHTSPEC*> beacons;
  std::vector<double> animationStates;
  std::vector<std::unique_ptr<Component>> components;    // creation order
  std::vector<std::unique_ptr<Attachment>> attachments;  // creation order
  std::vector<std::unique_ptr<Dock>> docks;
  int visuals = 0;
  int defaultHudDraws = 0;
#if QOR_HOST_COUNTS
  CallCounts calls;
#endif
  ScenarioReader* loading = nullptr;     // while its scenario block is read
  Vessel* focusAfterDeletion = nullptr;  // the alternative the deletion named
};

// The first cache line holds what every frame and a module's walk over the
// vessel list read of each vessel: the handle check, the flags, the
// interface and the class name (a short one lies within the string).
struct alignas(64) Vessel : Object {
  // Deleted: as the host's notes say, it stays listed and answers calls until
  // the end of the frame (or of the world call outside a frame), then goes.
  bool deleting = false;
  bool landed = true;
  bool hanging = false;     // one of its child points is attached to a parent
  bool holding = false;     // one of its parent points holds a child
  bool destroyed = false;   // ovcExit has run
  VESSEL* iface = nullptr;  // what ovcInit returned
  VESSEL2* iface2 = nullptr;
  std::string className;
  // Next, as a counting host reaches the counts through it on every call.
  std::unique_ptr<VesselCold> cold = std::make_unique<VesselCold>();
  // What moving vessels and the VESSEL calls on a vessel's own state read.
  VECTOR3 pos{};
  VECTOR3 vel{};
  std::string name;
  MATRIX3 rot = Identity();
  VECTOR3 angvel{};
  int groundContact = -1;  // -1: follows `landed`
  VECTOR3 horizonAirspeed{};
  std::vector<Attachment*> parentPoints;  // toparent false
  std::vector<Attachment*> childPoints;   // toparent true
};
// The class name is the last field of the first line.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
static_assert(offsetof(Vessel, className) + sizeof(std::string) <= 64,
              "what a frame and a scan read of a vessel fills one cache line");
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

struct ScenarioLine {
  std::string text;
  int number = 0;
};

// "FILE:LINE: ..." in full, and the line, by which a load's errors are told in order.
struct ScenarioError {
  int line = 0;
  std::string text;
};

// A DOCKED or ATTACHED line, resolved once every vessel of the file exists.
struct PendingLink {
  Vessel* vessel = nullptr;
  int line = 0;
  bool dock = false;
  int port = 0, otherPort = 0;
  std::string other;
  std::string ownId, otherId;
};

struct ScenarioReader {
  uint32_t magic = kReaderMagic;
  std::string file;
  std::vector<std::string> warnings;  // lines that reached the host and meant nothing to it
  std::vector<ScenarioLine> lines;
  size_t next = 0;
  int currentLine = 0;
  std::vector<char> buffer;
  bool rposSeen = false;
  std::vector<ScenarioError> errors;  // every error met in this block, in the order met
  std::vector<PendingLink> links;
};

struct ScenarioWriter {
  uint32_t magic = kWriterMagic;
  std::string out;
  std::vector<std::string> notes;  // values the host could not write as they were
};

// The index list's journal (World::ListChangesSince): the mark each vessel
// of `order` entered at, beside it, which orders the list; and, while a watch
// is open, every change with the vessel's name and class.
struct ListJournal {
  std::vector<uint64_t> listed;  // listed[i]: the mark at which order[i] entered
  uint64_t mark = 0;             // raised by each vessel that enters or leaves
  int watches = 0;
  std::vector<ListChange> changes;  // since the first open watch, oldest first
};

struct Host {
  std::vector<std::string> scenarioWarnings;  // of the blocks read since the last load
  Body earth;
  std::vector<Vessel*> order;  // the index list
  std::vector<Vessel*> all;    // alive and deleted, until Clear
  // The records themselves, side by side in blocks, so that a walk over the
  // vessels reads memory in order rather than wherever each was allocated.
  std::vector<std::unique_ptr<Vessel[]>> records;
  size_t recordsUsed = 0;        // of the last block
  std::vector<Vessel*> pending;  // deleted, ovcExit not yet run
  // Destroyed records, oldest first: a handle to one of the last kKeptDead
  // is still told stale; older records are made over for new vessels, so a
  // world that makes and deletes vessels without end keeps bounded memory.
  std::deque<Vessel*> dead;
  // The vessels in `order` by their names, exactly as given.
  std::unordered_map<std::string, Vessel*> names;
  Vessel* focus = nullptr;
  double simt = 0, lastStep = 0;
  std::vector<Vessel*> callbacks;  // whose callback is running, innermost last
  int busy = 0;
  int uncounted = 0;     // host code calling VESSEL methods on its own behalf
  int placedBeside = 0;  // vessels put beside the first one for want of a position
  char debug[kDebugLineSize + kDebugGuardSize];
  std::mt19937_64 rng{kDefaultSeed};
  std::map<std::string, std::unique_ptr<Module>> modules;
  std::map<std::string, std::unique_ptr<MeshRecord>> meshes;
  std::vector<HINSTANCE> initLibCalls;
  void* soundAddon = nullptr;
  uint64_t soundAddonLoads = 0;  // a reload may come back at the same handle
  bool unloading = false;        // a class module is leaving the process
  int callsWhileUnloading = 0;   // host calls made meanwhile

  std::vector<Vessel*> snapshot;  // Frame's copy of `order`, its buffer kept
  bool framing = false;           // Frame is walking `snapshot`
  ListJournal journal;

  Host();
  void ResetDebugLine();
};

extern Host theHost;
inline Host& H() { return theHost; }

// Handle checks: the alive record, or null.
inline Object* AsObject(OBJHANDLE h) {
  Object* o = static_cast<Object*>(h);
  if (o == nullptr || o->magic != kObjectMagic || !o->alive) return nullptr;
  return o;
}

// The tag, not a body, alive: one comparison on a little-endian machine,
// where the handle checks of every VESSEL call are most of what it costs.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
inline bool AliveVesselHead(const Object* o) {
  return o->magic == kObjectMagic && !o->isBody && o->alive;
}
#else
constexpr uint64_t kAliveVesselHead = uint64_t{kObjectMagic} | uint64_t{1} << 40;
inline bool AliveVesselHead(const Object* o) {
  uint64_t head;
  std::memcpy(&head, o, sizeof head);
  return head == kAliveVesselHead;
}
#endif

inline Vessel* AsVessel(OBJHANDLE h) {
  Object* o = static_cast<Object*>(h);
  if (o == nullptr || !AliveVesselHead(o)) return nullptr;
  return static_cast<Vessel*>(o);
}

#if QOR_HOST_COUNTS
// For VESSEL methods: counts the call against the vessel, returns it when alive.
Vessel* Own(OBJHANDLE hook, HostCall c);
// For oapi calls: counts against the vessel whose callback is running.
void CountCaller(HostCall c);

// Marks a callback of v as running, for call counts.
class CallbackScope {
 public:
  explicit CallbackScope(Vessel* v) { H().callbacks.push_back(v); }
  ~CallbackScope() { H().callbacks.pop_back(); }
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;
};

// Host code calling VESSEL methods: not counted as module calls.
class Uncounted {
 public:
  Uncounted() { ++H().uncounted; }
  ~Uncounted() { --H().uncounted; }
  Uncounted(const Uncounted&) = delete;
  Uncounted& operator=(const Uncounted&) = delete;
};
#else
// A host that counts nothing: a host call is its handle check alone.
inline Vessel* Own(OBJHANDLE hook, HostCall) { return AsVessel(hook); }
inline void CountCaller(HostCall) {}

class CallbackScope {
 public:
  explicit CallbackScope(Vessel*) {}
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;
};

class Uncounted {
 public:
  Uncounted() {}
  Uncounted(const Uncounted&) = delete;
  Uncounted& operator=(const Uncounted&) = delete;
};
#endif

// A world call or frame in progress: deleted vessels are destroyed when the
// outermost one ends, so no callback of theirs can still be running.
class BusyScope {
 public:
  BusyScope() { ++H().busy; }
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
};
void FlushPending();
// Deleted or destroyed: the host makes no more callbacks of it.
inline bool Leaving(const Vessel* v) { return !v->alive || v->deleting; }

int IndexOf(const Vessel* v);

// modules.cpp
Module* FindModule(const std::string& className, std::string* error);
// Any host call counts here while a module is leaving the process.
inline void NoteUnloadingCall() {
#if QOR_HOST_COUNTS
  if (H().unloading) ++H().callsWhileUnloading;
#endif
}

// hud.cpp: lets the HUD surface see the texts a newly loaded module draws.
void WatchHudText(void* module);

// objects.cpp
Vessel* MakeVessel(const std::string& name, const std::string& className, std::string* error);
void ApplyStatus(Vessel* v, const VESSELSTATUS& s);
void FillStatus(const Vessel* v, VESSELSTATUS& s);
bool DeleteVessel(Vessel* v, Vessel* alt);
void DestroyNow(Vessel* v);
void ChangeFocus(Vessel* to);
void VisualFor(Vessel* v);
// The journal's side of the index list: v was just appended to `order`;
// order[index] is about to be erased; all of `order` is about to be cleared.
void Listed(Vessel* v);
void Unlisted(size_t index);
void UnlistAll();

// attachments.cpp
bool Attach(Vessel* parent, Attachment* parentPoint, Vessel* child, Attachment* childPoint);
void Detach(Attachment* parentPoint, double vel);
void PlaceChild(Attachment* parentPoint);
void FollowParents();
void Unlink(Vessel* v);
bool DockPair(Vessel* a, int portA, Vessel* b, int portB, std::string* error);

// scenario.cpp
bool ReadNextLine(ScenarioReader* r, char*& line);
void ParseLine(Vessel* v, char* line, VESSELSTATUS* status);
void WriteLine(ScenarioWriter* w, const char* item, const char* value);
void SaveDefault(Vessel* v, ScenarioWriter* w);
std::string FormatNumber(double d);
// Whether a scenario header written with this vessel name or class name reads
// back the same; false with the reason.
bool NameKeptByScenario(const std::string& name, std::string* why);
bool ClassKeptByScenario(const std::string& className, std::string* why);

}  // namespace sim
