// The host side of VESSEL and VESSEL2: every call acts on the host's record
// of the vessel, the simplest sound way.
#include <cstdio>
#include <cstring>

#include "host_state.h"

namespace {

// Keeps a vessel's state in the Vessel record its VESSEL object points to: setters write it,
// getters read it back, and nothing here advances it with time. Meshes, animations, components and
// attachment points are appended to tables with fixed limits, then named by index or by the
// address of their entry. Rotate and RotateBack carry vectors between the vessel's axes and the
// global ones, which attaching and the frame conversions rely on. The VESSEL2 callbacks note their
// call, and those for saving and loading go on to the scenario functions.
VECTOR3 Add(const VECTOR3& a, const VECTOR3& b) { return _V(a.x + b.x, a.y + b.y, a.z + b.z); }
VECTOR3 Sub(const VECTOR3& a, const VECTOR3& b) { return _V(a.x - b.x, a.y - b.y, a.z - b.z); }

// Multiplies by the rows of r, from the vessel's axes to the global ones. It only turns: callers
// add a position themselves when they mean a point rather than a direction.
VECTOR3 Rotate(const MATRIX3& r, const VECTOR3& v) {
  return _V(r.m11 * v.x + r.m12 * v.y + r.m13 * v.z, r.m21 * v.x + r.m22 * v.y + r.m23 * v.z,
            r.m31 * v.x + r.m32 * v.y + r.m33 * v.z);
}

// Multiplies by the columns of r, that is by its transpose, which undoes Rotate only while r is a
// pure rotation. With a quarter turn about z (m12 = -1, m21 = 1, m33 = 1, the rest 0), Rotate
// takes (1,0,0) to (0,1,0) and this brings it back.
VECTOR3 RotateBack(const MATRIX3& r, const VECTOR3& v) {
  return _V(r.m11 * v.x + r.m21 * v.y + r.m31 * v.z, r.m12 * v.x + r.m22 * v.y + r.m32 * v.z,
            r.m13 * v.x + r.m23 * v.y + r.m33 * v.z);
}

// Accepts a handle only if it is the address of one of v's points in use, so a null handle or
// another vessel's point is refused without being dereferenced. The refusal is noted under the
// caller's label, and callers must test for null. A null v skips the loop and ends the same way.
AttachmentRecord* OwnAttachment(Vessel* v, ATTACHMENTHANDLE h, const char* where) {
  for (int i = 0; v != nullptr && i < v->attachmentCount; ++i) {
    if (&v->attachments[i] == h) return &v->attachments[i];
  }
  probe::NoteBadHandle(where);
  return nullptr;
}

// A child hangs with its point on its parent's point.
void PlaceChild(const AttachmentRecord& parentPoint) {
  // The argument must be the parent's side, since its owner is the vessel that stays put. A free
  // point has nothing to move.
  const AttachmentRecord* childPoint = parentPoint.partner;
  if (childPoint == nullptr) return;
  Vessel* parent = parentPoint.owner;
  Vessel* child = childPoint->owner;
  const VECTOR3 at = Add(parent->pos, Rotate(parent->rot, parentPoint.pos));
  // Only the child's position changes; its rotation is kept and turns its own point before the
  // subtraction. With nothing rotated, a parent at (10,0,0), its point at (0,0,2) and the child's
  // point at (0,0,-1), the meeting place is (10,0,2) and the child goes to (10,0,3).
  child->pos = Sub(at, Rotate(child->rot, childPoint->pos));
}

}  // namespace

// The handle is taken to be the address of a Vessel record. It is kept but not owned, so the
// record must outlive this object.
VESSEL::VESSEL(OBJHANDLE hVessel, int fmodel)
    : vessel(static_cast<Vessel*>(hVessel)), flightmodel(static_cast<short>(fmodel)), version(0) {}

// The base constructor has already set version to 0, so the 1 has to be written in the body.
VESSEL2::VESSEL2(OBJHANDLE hVessel, int fmodel) : VESSEL(hVessel, fmodel) { version = 1; }

// ---------------------------------------------------------------- class set-up

void VESSEL::SetSize(double size) const {
  vessel->size = size;
  // The set-up calls share this one counter, including those that drop their values.
  ++vessel->classCapsCalls;
}
void VESSEL::SetEmptyMass(double m) const {
  vessel->emptyMass = m;
  ++vessel->classCapsCalls;
}
double VESSEL::GetEmptyMass() const { return vessel->emptyMass; }
// The arguments are dropped and only the count rises, as in the other setters here with unnamed
// parameters.
void VESSEL::SetCW(double, double, double, double) const { ++vessel->classCapsCalls; }
void VESSEL::SetWingAspect(double) const { ++vessel->classCapsCalls; }
void VESSEL::SetWingEffectiveness(double) const { ++vessel->classCapsCalls; }
void VESSEL::SetCrossSections(const VECTOR3&) const { ++vessel->classCapsCalls; }
void VESSEL::SetRotDrag(const VECTOR3&) const { ++vessel->classCapsCalls; }
int VESSEL::GetFlightModel() const { return flightmodel; }
void VESSEL::SetPitchMomentScale(double) const { ++vessel->classCapsCalls; }
void VESSEL::SetBankMomentScale(double) const { ++vessel->classCapsCalls; }
void VESSEL::SetPMI(const VECTOR3&) const { ++vessel->classCapsCalls; }
void VESSEL::SetTrimScale(double) const { ++vessel->classCapsCalls; }
void VESSEL::SetCameraOffset(const VECTOR3&) const { ++vessel->classCapsCalls; }
void VESSEL::SetCameraDefaultDirection(const VECTOR3&) const { ++vessel->classCapsCalls; }
void VESSEL::SetSurfaceFrictionCoeff(double, double) const { ++vessel->classCapsCalls; }
void VESSEL::SetTouchdownPoints(const VECTOR3& pt1, const VECTOR3& pt2, const VECTOR3& pt3) const {
  vessel->touchdown[0] = pt1;
  vessel->touchdown[1] = pt2;
  vessel->touchdown[2] = pt3;
  ++vessel->classCapsCalls;
}
void VESSEL::EnableTransponder(bool enable) const {
  vessel->transponder = enable;
  ++vessel->classCapsCalls;
}

void VESSEL::AddBeacon(BEACONLIGHTSPEC* bs) {
  // Stores the caller's pointer, so the spec must stay alive as long as the record is read. Past
  // the limit the beacon is dropped, and with no return value the caller is not told.
  if (vessel->beaconCount < kMaxBeacons) vessel->beacons[vessel->beaconCount++] = bs;
}

UINT VESSEL::AddMesh(MESHHANDLE hMesh, const VECTOR3*) const {
  // As a 32-bit UINT, -1 is 4294967295, which the range test in SetMeshVisibilityMode then turns
  // away.
  if (vessel->meshCount == kMaxMeshes) return static_cast<UINT>(-1);
  vessel->meshes[vessel->meshCount] = probe::MeshName(hMesh);
  return static_cast<UINT>(vessel->meshCount++);
}

void VESSEL::SetMeshVisibilityMode(UINT meshidx, unsigned short mode) const {
  if (meshidx < static_cast<UINT>(vessel->meshCount)) vessel->meshVisibility[meshidx] = mode;
}

// ---------------------------------------------------------------- animations

UINT VESSEL::CreateAnimation(double initial_state) const {
  // Same marker for a full table; AddAnimationComponent and SetAnimation both refuse it as out of
  // range.
  if (vessel->animationCount == kMaxAnimations) return static_cast<UINT>(-1);
  vessel->animations[vessel->animationCount].state = initial_state;
  return static_cast<UINT>(vessel->animationCount++);
}

ANIMATIONCOMPONENT_HANDLE VESSEL::AddAnimationComponent(UINT anim, double state0, double state1,
                                                        MGROUP_TRANSFORM* trans,
                                                        ANIMATIONCOMPONENT_HANDLE) const {
  // One note covers three refusals: an unknown animation, a full table and a missing transform.
  // They are tested before the count moves, so a refused call adds nothing.
  if (anim >= static_cast<UINT>(vessel->animationCount) ||
      vessel->componentCount == kMaxComponents || trans == nullptr) {
    probe::NoteBadHandle("AddAnimationComponent");
    return nullptr;
  }
  ComponentRecord& c = vessel->components[vessel->componentCount++];
  c.animation = anim;
  c.state0 = state0;
  c.state1 = state1;
  // The transform stays the caller's and must live as long as it is used through this entry.
  c.transform = trans;
  ++vessel->animations[anim].components;
  // The handle is the entry's own address, so entries must not be moved once handed out.
  return &c;
}

bool VESSEL::SetAnimation(UINT anim, double state) const {
  // Unlike AddAnimationComponent, a bad index leaves no note, only the false result. A good one
  // stores the state as given, without clamping.
  if (anim >= static_cast<UINT>(vessel->animationCount)) return false;
  vessel->animations[anim].state = state;
  return true;
}

// ---------------------------------------------------------------- attachments

ATTACHMENTHANDLE VESSEL::CreateAttachment(bool toparent, const VECTOR3& pos, const VECTOR3& dir,
                                          const VECTOR3& rot, const char* id, bool) const {
  // Null means the table is full. Otherwise the caller gets the entry's address, which
  // OwnAttachment later compares against.
  if (vessel->attachmentCount == kMaxAttachments) return nullptr;
  AttachmentRecord& a = vessel->attachments[vessel->attachmentCount++];
  a.owner = vessel;
  a.toparent = toparent;
  a.pos = pos;
  a.dir = dir;
  a.rot = rot;
  // A long id is cut to fit with its terminator, and a null one becomes an empty string, since %s
  // needs a real pointer.
  std::snprintf(a.id, sizeof a.id, "%s", id != nullptr ? id : "");
  a.partner = nullptr;
  return &a;
}

DWORD VESSEL::AttachmentCount(bool toparent) const {
  DWORD n = 0;
  for (int i = 0; i < vessel->attachmentCount; ++i) {
    if (vessel->attachments[i].toparent == toparent) ++n;
  }
  return n;
}

ATTACHMENTHANDLE VESSEL::GetAttachmentHandle(bool toparent, DWORD i) const {
  DWORD n = 0;
  for (int j = 0; j < vessel->attachmentCount; ++j) {
    if (vessel->attachments[j].toparent != toparent) continue;
    // The index i counts only points of the kind asked for, in order of creation. With toparent
    // values false, true, false, asking for false and i = 1 skips the middle entry and returns the
    // third. An i at or past AttachmentCount gives null.
    if (n++ == i) return &vessel->attachments[j];
  }
  return nullptr;
}

const char* VESSEL::GetAttachmentId(ATTACHMENTHANDLE attachment) const {
  AttachmentRecord* a = OwnAttachment(vessel, attachment, "GetAttachmentId");
  return a != nullptr ? a->id : nullptr;
}

void VESSEL::GetAttachmentParams(ATTACHMENTHANDLE attachment, VECTOR3& pos, VECTOR3& dir,
                                 VECTOR3& rot) const {
  AttachmentRecord* a = OwnAttachment(vessel, attachment, "GetAttachmentParams");
  // On a bad handle the three outputs keep whatever the caller had in them.
  if (a == nullptr) return;
  pos = a->pos;
  dir = a->dir;
  rot = a->rot;
}

void VESSEL::SetAttachmentParams(ATTACHMENTHANDLE attachment, const VECTOR3& pos,
                                 const VECTOR3& dir, const VECTOR3& rot) const {
  AttachmentRecord* a = OwnAttachment(vessel, attachment, "SetAttachmentParams");
  if (a == nullptr) return;
  a->pos = pos;
  a->dir = dir;
  a->rot = rot;
  // With toparent false this is the parent's side, so a child hanging here follows the point to
  // its new place.
  if (!a->toparent) PlaceChild(*a);
}

OBJHANDLE VESSEL::GetAttachmentStatus(ATTACHMENTHANDLE attachment) const {
  AttachmentRecord* a = OwnAttachment(vessel, attachment, "GetAttachmentStatus");
  // Works from either side and gives the vessel at the other end. Null means a free point or a bad
  // handle; only the latter leaves a note.
  return a != nullptr && a->partner != nullptr ? a->partner->owner : nullptr;
}

bool VESSEL::AttachChild(OBJHANDLE child, ATTACHMENTHANDLE attachment,
                         ATTACHMENTHANDLE child_attachment) const {
  Vessel* c = probe::Find(child);
  if (c == nullptr) {
    probe::NoteBadHandle("AttachChild");
    return false;
  }
  AttachmentRecord* parentPoint = OwnAttachment(vessel, attachment, "AttachChild parent point");
  AttachmentRecord* childPoint = OwnAttachment(c, child_attachment, "AttachChild child point");
  // Both lookups have already run, so two bad handles leave two notes, while the refusals for kind
  // or occupancy leave none. Requiring both points to be free keeps the links strictly one to one.
  if (parentPoint == nullptr || childPoint == nullptr || parentPoint->toparent ||
      !childPoint->toparent || parentPoint->partner != nullptr || childPoint->partner != nullptr) {
    return false;
  }
  // Linked on both sides before PlaceChild, which finds the child through partner and would
  // otherwise return without moving it.
  parentPoint->partner = childPoint;
  childPoint->partner = parentPoint;
  // A one-time copy: later changes to the parent's velocity do not reach the child through this.
  c->vel = vessel->vel;
  c->landed = false;
  PlaceChild(*parentPoint);
  return true;
}

bool VESSEL::DetachChild(ATTACHMENTHANDLE attachment, double vel) const {
  AttachmentRecord* a = OwnAttachment(vessel, attachment, "DetachChild");
  if (a == nullptr || a->partner == nullptr) return false;
  // Fetched before the links are cleared, since the child is reached only through partner.
  Vessel* child = a->partner->owner;
  // Pushed away along the point's direction.
  const VECTOR3 push = Rotate(vessel->rot, a->dir);
  // With vel 2, an unrotated parent moving at (1,0,0) and a direction of (0,0,1), the child leaves
  // at (1,0,2). The direction is not normalised, so its length scales the push.
  child->vel =
      _V(vessel->vel.x + vel * push.x, vessel->vel.y + vel * push.y, vessel->vel.z + vel * push.z);
  // The far side goes first, because the next line drops the path to it.
  a->partner->partner = nullptr;
  a->partner = nullptr;
  return true;
}

// ---------------------------------------------------------------- docking
// The probe's vessels have no docking ports.

UINT VESSEL::DockCount() const { return 0; }
// Null whatever the index, in keeping with a count of zero.
DOCKHANDLE VESSEL::GetDockHandle(UINT) const { return nullptr; }
OBJHANDLE VESSEL::GetDockStatus(DOCKHANDLE) const { return nullptr; }

// ---------------------------------------------------------------- state and frames

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"  // const for x86_64, as its SDK
QOR_RETURNED_HANDLE OBJHANDLE VESSEL::GetHandle() const { return vessel; }
#pragma GCC diagnostic pop
char* VESSEL::GetName() const { return vessel->name; }
char* VESSEL::GetClassNameA() const { return vessel->className; }

void VESSEL::GetStatus(VESSELSTATUS& status) const {
  // Fields not filled in below read as zero instead of what the caller's memory held.
  std::memset(&status, 0, sizeof status);
  status.rpos = vessel->pos;
  status.rvel = vessel->vel;
  status.vrot = vessel->angularVel;
  status.status = vessel->landed ? 1 : 0;
  status.port = -1;
}

bool VESSEL::GroundContact() const { return vessel->landed; }

bool VESSEL::GetHorizonAirspeedVector(VECTOR3& v) const {
  // The stored velocity turned into the vessel's own axes; no wind is taken off.
  v = RotateBack(vessel->rot, vessel->vel);
  return true;
}

void VESSEL::GetRotationMatrix(MATRIX3& R) const { R = vessel->rot; }
// Stored unchecked, though RotateBack depends on it being a pure rotation. An attached child is
// not placed anew here.
void VESSEL::SetRotationMatrix(const MATRIX3& R) const { vessel->rot = R; }
void VESSEL::GetAngularVel(VECTOR3& avel) const { avel = vessel->angularVel; }

void VESSEL::Local2Global(const VECTOR3& local, VECTOR3& global) const {
  global = Add(vessel->pos, Rotate(vessel->rot, local));
}

void VESSEL::Global2Local(const VECTOR3& global, VECTOR3& local) const {
  // Reverses Local2Global, so the position comes off before the turn. For a vessel at (10,0,0)
  // turned a quarter about z, local (1,0,0) is global (10,1,0); subtracting gives (0,1,0), which
  // turns back to (1,0,0).
  local = RotateBack(vessel->rot, Sub(global, vessel->pos));
}

// The reference body sits at the global origin.
void VESSEL::Local2Rel(const VECTOR3& local, VECTOR3& rel) const { Local2Global(local, rel); }

void VESSEL::GlobalRot(const VECTOR3& rloc, VECTOR3& rglob) const {
  // No position is added, so this suits directions, not points.
  rglob = Rotate(vessel->rot, rloc);
}

// ---------------------------------------------------------------- scenario

void VESSEL::ParseScenarioLineEx(char* line, void* status) const {
  ++vessel->parsedLines;
  // Only the pointer from the latest line is kept.
  vessel->parsedStatus = status;
  const size_t used = std::strlen(vessel->parsedText);
  // Appends the line and a bar, so "A 1" then "B 2" reads "A 1|B 2|". The size passed is the space
  // left: a full buffer cuts the text while parsedLines goes on counting.
  std::snprintf(vessel->parsedText + used, sizeof vessel->parsedText - used, "%s|", line);
}

void VESSEL::SaveDefaultState(FILEHANDLE scn) const {
  // The items written are fixed, whatever the record holds. Local arrays give writable text where
  // a char* is wanted, which a literal does not.
  char item[] = "STATUS";
  char value[] = "Landed Moon";
  oapiWriteScenario_string(scn, item, value);
  char heading[] = "HEADING";
  char degrees[] = "0.00";
  oapiWriteScenario_string(scn, heading, degrees);
}

// ---------------------------------------------------------------- VESSEL2 defaults
// What the host does for a vessel that does not override a callback: here,
// also a note of the call, so that a check can tell which slot led where.

void VESSEL2::clbkSetClassCaps(FILEHANDLE cfg) {
  probe::NoteDefault(this, "clbkSetClassCaps %p", cfg);
}
void VESSEL2::clbkSaveState(FILEHANDLE scn) {
  probe::NoteDefault(this, "clbkSaveState");
  SaveDefaultState(scn);
}
void VESSEL2::clbkLoadStateEx(FILEHANDLE scn, void* status) {
  probe::NoteDefault(this, "clbkLoadStateEx");
  // The reader sets this on each pass, and the loop ends when it reports no further line. Each
  // line goes to ParseScenarioLineEx with the same status pointer.
  char* line = nullptr;
  while (oapiReadScenario_nextline(scn, line)) ParseScenarioLineEx(line, status);
}
void VESSEL2::clbkSetStateEx(const void* status) {
  probe::NoteDefault(this, "clbkSetStateEx %p", status);
}
void VESSEL2::clbkPostCreation() { probe::NoteDefault(this, "clbkPostCreation"); }
void VESSEL2::clbkFocusChanged(bool getfocus, OBJHANDLE hNewVessel, OBJHANDLE hOldVessel) {
  probe::NoteDefault(this, "clbkFocusChanged %d %p %p", getfocus ? 1 : 0, hNewVessel, hOldVessel);
}
void VESSEL2::clbkPreStep(double simt, double simdt, double mjd) {
  probe::NoteDefault(this, "clbkPreStep %.3f %.3f %.3f", simt, simdt, mjd);
}
void VESSEL2::clbkPostStep(double simt, double simdt, double mjd) {
  probe::NoteDefault(this, "clbkPostStep %.3f %.3f %.3f", simt, simdt, mjd);
}
bool VESSEL2::clbkPlaybackEvent(double simt, double event_t, const char* event_type,
                                const char* event) {
  // Both strings are printed with %s, so they must not be null.
  probe::NoteDefault(this, "clbkPlaybackEvent %.3f %.3f %s %s", simt, event_t, event_type, event);
  return false;
}
void VESSEL2::clbkVisualCreated(VISHANDLE vis, int refcount) {
  probe::NoteDefault(this, "clbkVisualCreated %p %d", vis, refcount);
}
void VESSEL2::clbkVisualDestroyed(VISHANDLE vis, int refcount) {
  probe::NoteDefault(this, "clbkVisualDestroyed %p %d", vis, refcount);
}
void VESSEL2::clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, HDC hDC) {
  // A null paint spec is noted as width -1 rather than dereferenced.
  probe::NoteDefault(this, "clbkDrawHUD %d %d %p", mode, hps != nullptr ? hps->W : -1, hDC);
  // Tallied apart from the notes, so the count does not depend on reading their text.
  probe::CountDefaultDrawHud();
}
void VESSEL2::clbkRCSMode(int mode) { probe::NoteDefault(this, "clbkRCSMode %d", mode); }
void VESSEL2::clbkADCtrlMode(DWORD mode) {
  // DWORD is an unsigned long on Windows, so the cast makes the argument match %u.
  probe::NoteDefault(this, "clbkADCtrlMode %u", static_cast<unsigned>(mode));
}
void VESSEL2::clbkHUDMode(int mode) { probe::NoteDefault(this, "clbkHUDMode %d", mode); }
void VESSEL2::clbkMFDMode(int mfd, int mode) {
  probe::NoteDefault(this, "clbkMFDMode %d %d", mfd, mode);
}
void VESSEL2::clbkNavMode(int mode, bool active) {
  probe::NoteDefault(this, "clbkNavMode %d %d", mode, active ? 1 : 0);
}
void VESSEL2::clbkDockEvent(int dock, OBJHANDLE mate) {
  probe::NoteDefault(this, "clbkDockEvent %d %p", dock, mate);
}
void VESSEL2::clbkAnimate(double simt) { probe::NoteDefault(this, "clbkAnimate %.3f", simt); }
int VESSEL2::clbkConsumeDirectKey(char* kstate) {
  probe::NoteDefault(this, "clbkConsumeDirectKey %p", kstate);
  // Zero tells the host that the vessel did not take the key, leaving it to the host's own
  // handling.
  return 0;
}
int VESSEL2::clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) {
  probe::NoteDefault(this, "clbkConsumeBufferedKey %u %d %p", static_cast<unsigned>(key),
                     down ? 1 : 0, kstate);
  return 0;
}
bool VESSEL2::clbkLoadGenericCockpit() {
  probe::NoteDefault(this, "clbkLoadGenericCockpit");
  return false;
}
bool VESSEL2::clbkLoadPanel(int id) {
  probe::NoteDefault(this, "clbkLoadPanel %d", id);
  // False reports that no panel was set up, as for the cockpit loaders around it.
  return false;
}
bool VESSEL2::clbkPanelMouseEvent(int id, int event, int mx, int my) {
  probe::NoteDefault(this, "clbkPanelMouseEvent %d %d %d %d", id, event, mx, my);
  return false;
}
bool VESSEL2::clbkPanelRedrawEvent(int id, int event, SURFHANDLE surf) {
  probe::NoteDefault(this, "clbkPanelRedrawEvent %d %d %p", id, event, surf);
  return false;
}
bool VESSEL2::clbkLoadVC(int id) {
  probe::NoteDefault(this, "clbkLoadVC %d", id);
  return false;
}
bool VESSEL2::clbkVCMouseEvent(int id, int event, VECTOR3& p) {
  // The point is passed by reference but only read, so the caller's copy stays as it was.
  probe::NoteDefault(this, "clbkVCMouseEvent %d %d %.1f %.1f %.1f", id, event, p.x, p.y, p.z);
  return false;
}
bool VESSEL2::clbkVCRedrawEvent(int id, int event, SURFHANDLE surf) {
  probe::NoteDefault(this, "clbkVCRedrawEvent %d %d %p", id, event, surf);
  return false;
}
