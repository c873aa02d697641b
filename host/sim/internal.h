// The host's own records behind the handles it gives out. Shared by the
// host's sources only; modules and the runner never see them.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "hostapi.h"
#include "vecmath.h"
#include "world.h"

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

struct Object {
  uint32_t magic = kObjectMagic;
  bool isBody = false;
  bool alive = true;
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

struct Vessel : Object {
  std::string className;
  Module* module = nullptr;
  VESSEL* iface = nullptr;  // what ovcInit returned
  VESSEL2* iface2 = nullptr;
  MATRIX3 rot = Identity();
  VECTOR3 angvel{};
  bool landed = true;
  int groundContact = -1;  // -1: follows `landed`
  VECTOR3 horizonAirspeed{};
  ClassCapsView caps;
  CameraView camera;
  std::vector<const BEACONLIGHTSPEC*> beacons;
  std::vector<double> animationStates;
  std::vector<std::unique_ptr<Component>> components;    // creation order
  std::vector<std::unique_ptr<Attachment>> attachments;  // creation order
  std::vector<Attachment*> parentPoints;                 // toparent false
  std::vector<Attachment*> childPoints;                  // toparent true
  std::vector<std::unique_ptr<Dock>> docks;
  int visuals = 0;
  int defaultHudDraws = 0;
  CallCounts calls;
  ScenarioReader* loading = nullptr;  // while its scenario block is read
  bool destroyed = false;             // ovcExit has run
  // Deleted: as the host's notes say, it stays listed and answers calls until
  // the end of the frame (or of the world call outside a frame), then goes.
  bool deleting = false;
  Vessel* focusAfterDeletion = nullptr;  // the alternative the deletion named
};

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

struct Host {
  std::vector<std::string> scenarioWarnings;  // of the blocks read since the last load
  Object earth;
  std::vector<Vessel*> order;                // the index list
  std::vector<std::unique_ptr<Vessel>> all;  // alive and deleted, until Clear
  std::vector<Vessel*> pending;              // deleted, ovcExit not yet run
  // Destroyed records, oldest first: a handle to one of the last kKeptDead
  // is still told stale; older records are made over for new vessels, so a
  // world that makes and deletes vessels without end keeps bounded memory.
  std::deque<Vessel*> dead;
  std::unordered_set<std::string> names;  // of the vessels in `order`, exactly as given
  Vessel* focus = nullptr;
  double simt = 0, lastStep = 0;
  std::vector<Vessel*> callbacks;  // whose callback is running, innermost last
  int busy = 0;
  int uncounted = 0;
  int placedBeside = 0;  // vessels put beside the first one for want of a position  // host code
                         // calling VESSEL methods on its own behalf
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

  Host();
  void ResetDebugLine();
};

extern Host theHost;
inline Host& H() { return theHost; }

// Handle checks: the alive record, or null.
Vessel* AsVessel(OBJHANDLE h);
Object* AsObject(OBJHANDLE h);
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
  if (H().unloading) ++H().callsWhileUnloading;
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
