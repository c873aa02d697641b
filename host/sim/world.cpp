// The world: the one set of objects every host call acts on, the clock, the
// frame loop, keys and focus, and the host-side views of the vessels.
#include "world.h"

#include <cstring>

#include "internal.h"

namespace sim {

Host::Host() {
  // Marks the record as a body, so that Own refuses it and NameOf, GlobalPos and GlobalVel cast it
  // to Body rather than Vessel.
  earth.isBody = true;
  earth.name = "Earth";
  ResetDebugLine();
}

void Host::ResetDebugLine() {
  std::memset(debug, 0, kDebugLineSize);
  // The guard bytes lie right behind the 256 bytes of text. A write that runs past the text
  // changes them, which DebugLineIntact looks for.
  std::memset(debug + kDebugLineSize, kDebugGuardByte, kDebugGuardSize);
}

// A plain global: every host call reaches it, and a function-local static
// would cost a guard check on each of them.
Host theHost;

#if QOR_HOST_COUNTS
// The handle is read as a plain Object until mark and kind are checked; only then is the cast to
// Vessel valid. The call is counted before the alive test, so calls on a dead vessel show in its
// counts although the caller gets null.
Vessel* Own(OBJHANDLE hook, HostCall c) {
  NoteUnloadingCall();
  Object* o = static_cast<Object*>(hook);
  if (o == nullptr || o->magic != kObjectMagic || o->isBody) return nullptr;
  Vessel* v = static_cast<Vessel*>(o);
  if (H().uncounted == 0) ++v->cold->calls.n[static_cast<int>(c)];
  return v->alive ? v : nullptr;
}

// For calls that come without a vessel of their own: they are charged to the last entry of
// callbacks, the innermost one when callbacks nest. With no callback running there is nobody to
// charge, and the call is left out of the counts.
void CountCaller(HostCall c) {
  Host& h = H();
  NoteUnloadingCall();
  if (h.uncounted == 0 && !h.callbacks.empty())
    ++h.callbacks.back()->cold->calls.n[static_cast<int>(c)];
}
#endif

const char* HostCallName(HostCall c) {
  // Indexed by the enum's value, so the names must stand in the order of HostCall. The assert
  // below compares only the number of entries; two swapped names would still compile.
  static const char* const names[] = {
      "CreateAnimation",
      "AddAnimationComponent",
      "SetAnimation",
      "CreateAttachment",
      "AttachmentCount",
      "GetAttachmentHandle",
      "GetAttachmentId",
      "GetAttachmentParams",
      "SetAttachmentParams",
      "GetAttachmentStatus",
      "AttachChild",
      "DetachChild",
      "DockCount",
      "GetDockHandle",
      "GetDockStatus",
      "GetHandle",
      "GetName",
      "GetClassNameA",
      "GetStatus",
      "GroundContact",
      "GetHorizonAirspeedVector",
      "GetRotationMatrix",
      "SetRotationMatrix",
      "GetAngularVel",
      "Local2Global",
      "Global2Local",
      "Local2Rel",
      "GlobalRot",
      "GetEmptyMass",
      "SetEmptyMass",
      "ClassSetup",
      "oapiGetVesselCount",
      "oapiGetVesselByIndex",
      "oapiGetVesselInterface",
      "oapiGetGlobalPos",
      "oapiGetObjectName",
      "oapiCreateVessel",
      "oapiDeleteVessel",
      "oapiGetEmptyMass",
      "oapiSetEmptyMass",
      "oapiGetFocusObject",
      "oapiSetFocusObject",
      "oapiDebugString",
      "oapiGetSimStep",
      "oapiRand",
      "oapiLoadMeshGlobal",
      "oapiReadScenario_nextline",
      "oapiWriteScenario_string",
      "ParseScenarioLineEx",
      "SaveDefaultState",
  };
  static_assert(sizeof(names) / sizeof(names[0]) == static_cast<size_t>(HostCall::Count),
                "a name for every host call");
  const int i = static_cast<int>(c);
  // Count is itself a value of the enum but has no name, so it gets "?" like a value out of range.
  if (i < 0 || i >= static_cast<int>(HostCall::Count)) return "?";
  return names[i];
}

uint64_t CallCounts::Total() const {
  uint64_t t = 0;
  for (uint64_t x : n) t += x;
  return t;
}

// The object has no data members; the state its methods work on is in the Host that H() returns.
World& World::Get() {
  static World world;
  return world;
}

void World::Clear() {
  Host& h = H();
  h.focus = nullptr;
  // All are marked dead before the first is destroyed, so that module code running in the loop
  // below gets null from Own for each of them, whatever its place in the list.
  for (auto& v : h.all) v->alive = false;
  // Index loop: a module's ovcExit may still make a vessel; it goes too.
  for (size_t i = 0; i < h.all.size(); ++i) {
    // Needed again for a vessel made during this loop, which the pass above did not reach.
    h.all[i]->alive = false;
    DestroyNow(h.all[i]);
  }
  // Comes before the lists are emptied, because the journal notes each leaving vessel in list
  // order, with its name and class while a watch is open.
  UnlistAll();
  h.order.clear();
  h.names.clear();
  h.pending.clear();
  h.dead.clear();
  h.all.clear();
  h.records.clear();
  h.recordsUsed = 0;
  // Set once more because module code ran since the first time and could have moved the focus.
  h.focus = nullptr;
  h.simt = 0;
  h.lastStep = 0;
  h.ResetDebugLine();
}

std::vector<OBJHANDLE> World::Vessels() const {
  // A copy, so the caller may create or delete vessels while walking it.
  return std::vector<OBJHANDLE>(H().order.begin(), H().order.end());
}

OBJHANDLE World::VesselByName(const std::string& name) const {
  const auto found = H().names.find(name);
  return found != H().names.end() ? found->second : nullptr;
}

bool World::IsVessel(OBJHANDLE h) const { return AsVessel(h) != nullptr; }

// The one body and the vessels keep their names and motion each in their own
// record.
std::string World::NameOf(OBJHANDLE h) const {
  Object* o = AsObject(h);
  if (o == nullptr) return std::string();
  return o->isBody ? static_cast<Body*>(o)->name : static_cast<Vessel*>(o)->name;
}

std::string World::ClassOf(OBJHANDLE h) const {
  Vessel* v = AsVessel(h);
  return v ? v->className : std::string();
}

VESSEL* World::InterfaceOf(OBJHANDLE h) const {
  Vessel* v = AsVessel(h);
  return v ? v->iface : nullptr;
}

VECTOR3 World::GlobalPos(OBJHANDLE h) const {
  Object* o = AsObject(h);
  if (o == nullptr) return VECTOR3{};
  return o->isBody ? static_cast<Body*>(o)->pos : static_cast<Vessel*>(o)->pos;
}

VECTOR3 World::GlobalVel(OBJHANDLE h) const {
  Object* o = AsObject(h);
  if (o == nullptr) return VECTOR3{};
  return o->isBody ? static_cast<Body*>(o)->vel : static_cast<Vessel*>(o)->vel;
}

MATRIX3 World::Rotation(OBJHANDLE h) const {
  Vessel* v = AsVessel(h);
  return v ? v->rot : Identity();
}

VECTOR3 World::AngularVel(OBJHANDLE h) const {
  Vessel* v = AsVessel(h);
  return v ? v->angvel : VECTOR3{};
}

bool World::Landed(OBJHANDLE h) const {
  Vessel* v = AsVessel(h);
  return v ? v->landed : false;
}

void World::SetGlobalPos(OBJHANDLE h, const VECTOR3& p) {
  if (Vessel* v = AsVessel(h)) v->pos = p;
}

void World::SetGlobalVel(OBJHANDLE h, const VECTOR3& vel) {
  if (Vessel* v = AsVessel(h)) v->vel = vel;
}

void World::SetRotation(OBJHANDLE h, const MATRIX3& r) {
  if (Vessel* v = AsVessel(h)) v->rot = r;
}

void World::SetAngularVel(OBJHANDLE h, const VECTOR3& w) {
  if (Vessel* v = AsVessel(h)) v->angvel = w;
}

void World::SetLanded(OBJHANDLE h, bool landed) {
  if (Vessel* v = AsVessel(h)) v->landed = landed;
}

void World::SetGroundContact(OBJHANDLE h, bool contact) {
  // Replaces the negative "not set" value; from then on GroundContact answers with this and no
  // longer follows landed.
  if (Vessel* v = AsVessel(h)) v->groundContact = contact ? 1 : 0;
}

void World::SetHorizonAirspeed(OBJHANDLE h, const VECTOR3& vel) {
  if (Vessel* v = AsVessel(h)) v->horizonAirspeed = vel;
}

void World::Place(OBJHANDLE h, OBJHANDLE base, const VECTOR3& local) {
  Vessel* v = AsVessel(h);
  Vessel* b = AsVessel(base);
  if (v == nullptr || b == nullptr) return;
  // The same turn and shift as Local2Global, with base as the frame. For an unturned base at (100,
  // 0, 0), local (0, 0, 5) gives (100, 0, 5), and StatusIn then returns (0, 0, 5) with zero
  // velocity. The angular velocity and the landed flag stay as they were.
  v->pos = Add(Mul(b->rot, local), b->pos);
  v->vel = b->vel;
  v->rot = b->rot;
}

void World::StatusIn(OBJHANDLE h, OBJHANDLE base, VECTOR3* pos, VECTOR3* vel) const {
  Vessel* v = AsVessel(h);
  Vessel* b = AsVessel(base);
  VECTOR3 p{}, w{};
  if (v != nullptr && b != nullptr) {
    p = TMul(b->rot, Sub(v->pos, b->pos));
    // The difference of the two velocities seen along base's axes; base's own turning rate does
    // not enter.
    w = TMul(b->rot, Sub(v->vel, b->vel));
  }
  if (pos) *pos = p;
  if (vel) *vel = w;
}

// Works in passes over all vessels: move, pre-step, post-step, then attached children. No callback
// therefore sees some vessels moved and others not, and no post-step runs before the last
// pre-step.
void World::Frame(double dt) {
  Host& h = H();
  BusyScope busy;
  h.simt += dt;
  h.lastStep = dt;
  for (Vessel* v : h.order) {
    // A step of velocity times dt: 10 along z for 0.5 s moves the vessel by 5. Landed and hanging
    // vessels are not carried along by their velocity.
    if (!v->landed && !v->hanging) v->pos = Add(v->pos, Scale(v->vel, dt));
  }
  // The snapshot's buffer is kept from frame to frame, so that a frame does
  // not allocate once the list has stopped growing; a frame started from a
  // callback gets one of its own.
  std::vector<Vessel*> own;
  std::vector<Vessel*>& snapshot = h.framing ? own : h.snapshot;
  // Only the outermost frame may clear the flag. If a nested one did, a second nested frame would
  // refill h.snapshot while the outer loop is still walking it.
  const bool outer = !h.framing;
  h.framing = true;
  // Callbacks can change h.order, which would upset a loop over it. A vessel created in a callback
  // is not in the copy and gets its first step in the next frame.
  snapshot.assign(h.order.begin(), h.order.end());
  // simt is in seconds and the date in days: after 43200 s the date has gone up by 0.5.
  const double mjd = kStartMjd + h.simt / 86400.0;
  for (Vessel* v : snapshot) {
    if (Leaving(v)) continue;
    CallbackScope scope(v);
    v->iface2->clbkPreStep(h.simt, dt, mjd);
  }
  for (Vessel* v : snapshot) {
    // Asked again, as a vessel may have been deleted in the pre-step pass or by an earlier
    // post-step.
    if (Leaving(v)) continue;
    CallbackScope scope(v);
    v->iface2->clbkPostStep(h.simt, dt, mjd);
  }
  if (outer) h.framing = false;
  // After the last callback, so that children are placed by where their parents stand at the end
  // of the frame.
  FollowParents();
}

void World::StepVessel(OBJHANDLE h, double dt) {
  Vessel* v = AsVessel(h);
  if (v == nullptr) return;
  Host& host = H();
  BusyScope busy;
  host.simt += dt;
  host.lastStep = dt;
  CallbackScope scope(v);
  v->iface2->clbkPostStep(host.simt, dt, kStartMjd + host.simt / 86400.0);
}

double World::SimTime() const { return H().simt; }
double World::LastStep() const { return H().lastStep; }
void World::SeedRand(uint64_t seed) { H().rng.seed(seed); }

namespace {
int DeliverKey(DWORD key, bool down, const char* kstate) {
  Host& h = H();
  BusyScope busy;
  Vessel* f = h.focus;
  if (f == nullptr || Leaving(f)) return 0;
  char state[256] = {};
  // The callback takes a writable char*, so it works on a copy and the caller's const array stays
  // unchanged. A non-null kstate must have all 256 bytes; null gives a state of zeros.
  if (kstate != nullptr) std::memcpy(state, kstate, sizeof(state));
  CallbackScope scope(f);
  return f->iface2->clbkConsumeBufferedKey(key, down, state);
}
}  // namespace

int World::KeyDown(DWORD key, const char* kstate) { return DeliverKey(key, true, kstate); }
int World::KeyUp(DWORD key, const char* kstate) { return DeliverKey(key, false, kstate); }

OBJHANDLE World::Focus() const { return H().focus; }

void World::SetFocus(OBJHANDLE h) {
  Vessel* v = AsVessel(h);
  // A handle that is not a live vessel leaves the focus where it is, so passing null does not take
  // it away.
  if (v == nullptr) return;
  BusyScope busy;
  ChangeFocus(v);
}

void World::CreateVisual(OBJHANDLE h) {
  Vessel* v = AsVessel(h);
  if (v == nullptr) return;
  BusyScope busy;
  VisualFor(v);
}

std::vector<const BEACONLIGHTSPEC*> World::Beacons(OBJHANDLE h) const {
  Vessel* v = AsVessel(h);
  return v ? v->cold->beacons : std::vector<const BEACONLIGHTSPEC*>();
}

CameraView World::Camera(OBJHANDLE h) const {
  Vessel* v = AsVessel(h);
  return v ? v->cold->camera : CameraView();
}

const ClassCapsView& World::ClassCaps(OBJHANDLE h) const {
  // The return is a reference, so the empty answer has to outlive the call. For a live vessel it
  // refers to the record itself, and later set-up calls show through it.
  static const ClassCapsView none;
  Vessel* v = AsVessel(h);
  return v ? v->cold->caps : none;
}

double World::EmptyMass(OBJHANDLE h) const {
  Vessel* v = AsVessel(h);
  return v ? v->cold->caps.emptyMass : 0.0;
}

const char* World::DebugLine() const { return H().debug; }

bool World::DebugLineIntact() const {
  const char* guard = H().debug + kDebugLineSize;
  for (int i = 0; i < kDebugGuardSize; ++i) {
    // Plain char may be signed, and a guard byte above 127 would then read as negative and never
    // match; hence the cast.
    if (static_cast<unsigned char>(guard[i]) != kDebugGuardByte) return false;
  }
  return true;
}

int World::DefaultHudDraws(OBJHANDLE h) const {
  Vessel* v = AsVessel(h);
  return v ? v->cold->defaultHudDraws : 0;
}

bool World::Counting() { return QOR_HOST_COUNTS != 0; }

const CallCounts& World::Calls(OBJHANDLE h) const {
  static const CallCounts none;
#if QOR_HOST_COUNTS
  // Own's checks without the alive test, so that the counts of a vessel already marked dead can
  // still be read while its record exists.
  Object* o = static_cast<Object*>(h);
  if (o == nullptr || o->magic != kObjectMagic || o->isBody) return none;
  return static_cast<Vessel*>(o)->cold->calls;
#else
  return none;
#endif
}

void World::ResetCalls() {
#if QOR_HOST_COUNTS
  // Goes through all rather than order, so that records no longer in the index list start from
  // zero too.
  for (auto& v : H().all) v->cold->calls = CallCounts();
#endif
}

std::vector<HINSTANCE> World::InitLibCalls() const { return H().initLibCalls; }
void* World::SoundAddonHandle() const { return H().soundAddon; }
uint64_t World::SoundAddonLoads() const { return H().soundAddonLoads; }

}  // namespace sim
