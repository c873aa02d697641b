// Attachments (a child hangs by its point on a parent's point and follows it)
// and docking ports (docked pairs; docking moves nobody).
#include <cmath>

#include "internal.h"

using sim::HostCall;
using sim::Own;

namespace sim {

namespace {

// Turns a module's handle into a point of v, or null for a null, a wrong tag or another vessel's
// point. A null v is taken too, so callers pass Own's answer straight in.
Attachment* PointOf(Vessel* v, ATTACHMENTHANDLE h) {
  auto* a = static_cast<Attachment*>(h);
  if (v == nullptr || a == nullptr || a->magic != kAttachmentMagic || a->owner != v) return nullptr;
  return a;
}

Dock* PortOf(Vessel* v, DOCKHANDLE h) {
  auto* d = static_cast<Dock*>(h);
  if (v == nullptr || d == nullptr || d->magic != kDockMagic || d->owner != v) return nullptr;
  return d;
}

// The first link found is the only one, since Attach refuses a child that already has a parent.
Vessel* ParentOf(const Vessel* v) {
  for (const Attachment* a : v->childPoints) {
    if (a->attached != nullptr) return a->attached;
  }
  return nullptr;
}

// The flags a frame reads instead of walking every vessel's points.
void Relink(Vessel* v) {
  // Has to run on both vessels after a change to `attached`, or FollowParents goes by old flags
  // and skips a chain or starts in the middle of one.
  v->hanging = false;
  for (const Attachment* a : v->childPoints) v->hanging = v->hanging || a->attached != nullptr;
  v->holding = false;
  for (const Attachment* a : v->parentPoints) v->holding = v->holding || a->attached != nullptr;
}

// Places a child before going down to its own children, which are set from its new position.
// Attach lets no ring form, so the recursion ends.
void FollowFrom(Vessel* parent) {
  for (Attachment* a : parent->parentPoints) {
    if (a->attached == nullptr) continue;
    PlaceChild(a);
    FollowFrom(a->attached);
  }
}

AttachmentView ViewOf(const Attachment* a) {
  AttachmentView view;
  view.handle = const_cast<Attachment*>(a);
  view.toparent = a->toparent;
  view.id = a->id;
  view.pos = a->pos;
  view.dir = a->dir;
  view.rot = a->rot;
  view.loose = a->loose;
  view.attached = a->attached;
  return view;
}

}  // namespace

// The child's point meets the parent's point, the child's point direction
// opposite to the parent's and the rotation vectors parallel.
void PlaceChild(Attachment* parentPoint) {
  Vessel* parent = parentPoint->owner;
  Vessel* child = parentPoint->attached;
  const Attachment* childPoint = parentPoint->peer;
  if (child == nullptr || childPoint == nullptr) return;
  const MATRIX3 target = FrameOf(Scale(parentPoint->dir, -1.0), parentPoint->rot);
  const MATRIX3 own = FrameOf(childPoint->dir, childPoint->rot);
  // Solves child->rot * own = parent->rot * target; the transpose stands in for the inverse, which
  // relies on FrameOf giving orthonormal frames.
  child->rot = Mul(parent->rot, Mul(target, Transpose(own)));
  const VECTOR3 meet = Add(Mul(parent->rot, parentPoint->pos), parent->pos);
  // Needs the new child->rot. An unturned parent at (100,0,0) with its point at (0,0,5) gives meet
  // (100,0,5); a child that ends up unturned, with its point at (0,0,-2), then comes to (100,0,7).
  child->pos = Sub(meet, Mul(child->rot, childPoint->pos));
  child->vel = parent->vel;
  child->angvel = parent->angvel;
}

bool Attach(Vessel* parent, Attachment* parentPoint, Vessel* child, Attachment* childPoint) {
  if (parent == nullptr || child == nullptr || parentPoint == nullptr || childPoint == nullptr)
    return false;
  // The sides are fixed by toparent: false on the parent's point, true on the child's.
  if (parentPoint->toparent || !childPoint->toparent || child == parent) return false;
  if (parentPoint->attached != nullptr || ParentOf(child) != nullptr) return false;
  // A child that holds the parent, however far down, would make a ring.
  for (Vessel* up = parent; up != nullptr; up = ParentOf(up)) {
    // With A holding B and B holding C, hanging A on C walks up C, B, A and is refused here. In a
    // ring every vessel hangs, so FollowParents would find none to start from.
    if (up == child) return false;
  }
  // All four pointers are set before Relink and PlaceChild, which read them.
  parentPoint->attached = child;
  parentPoint->peer = childPoint;
  childPoint->attached = parent;
  childPoint->peer = parentPoint;
  Relink(parent);
  Relink(child);
  PlaceChild(parentPoint);
  return true;
}

void Detach(Attachment* parentPoint, double vel) {
  // parentPoint must be the parent's side, as its dir gives the push. The links are copied out
  // before they are cleared, since both vessels are still needed afterwards.
  Vessel* parent = parentPoint->owner;
  Vessel* child = parentPoint->attached;
  Attachment* childPoint = parentPoint->peer;
  parentPoint->attached = nullptr;
  parentPoint->peer = nullptr;
  if (childPoint != nullptr) {
    childPoint->attached = nullptr;
    childPoint->peer = nullptr;
  }
  Relink(parent);
  if (child == nullptr) return;
  Relink(child);
  child->landed = false;
  VECTOR3 push{};
  // Dividing by the length makes vel the speed whatever dir's length: dir (0,0,2) and vel 3 scale
  // by 1.5 to a push of 3. A zero dir gives no push.
  const double len = Length(parentPoint->dir);
  if (len > 0.0) push = Scale(Mul(parent->rot, parentPoint->dir), vel / len);
  child->vel = Add(parent->vel, push);
}

void FollowParents() {
  for (Vessel* v : H().order) {
    // Starts only at the top of each chain; a hanging vessel is reached from its parent, once that
    // parent is in place.
    if (!v->hanging && v->holding) FollowFrom(v);
  }
}

void Unlink(Vessel* v) {
  // Clears both ends of each link so that no other vessel is left pointing at v, whose record may
  // later be made over for a new vessel.
  for (Attachment* a : v->parentPoints) {
    if (a->attached == nullptr) continue;
    Vessel* child = a->attached;
    if (a->peer != nullptr) {
      a->peer->attached = nullptr;
      a->peer->peer = nullptr;
    }
    a->attached = nullptr;
    a->peer = nullptr;
    // Relink reads the child's own point, so the peer has to be cleared by now. Unlike Detach,
    // this gives no push and leaves the child's velocity alone.
    Relink(child);
    child->landed = false;
  }
  for (Attachment* a : v->childPoints) {
    if (a->attached == nullptr) continue;
    Vessel* parent = a->attached;
    if (a->peer != nullptr) {
      a->peer->attached = nullptr;
      a->peer->peer = nullptr;
    }
    a->attached = nullptr;
    a->peer = nullptr;
    Relink(parent);
  }
  Relink(v);
  for (auto& d : v->cold->docks) {
    // The mate's port is found by number in its own list and cleared too, so GetDockStatus on the
    // other vessel reads null afterwards.
    if (d->mate != nullptr && d->matePort >= 0 &&
        d->matePort < static_cast<int>(d->mate->cold->docks.size())) {
      Dock* other = d->mate->cold->docks[d->matePort].get();
      other->mate = nullptr;
      other->matePort = -1;
    }
    d->mate = nullptr;
    d->matePort = -1;
  }
}

bool DockPair(Vessel* a, int portA, Vessel* b, int portB, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (a == nullptr || b == nullptr) return fail("unknown vessel");
  if (a == b) return fail("a vessel cannot dock to itself");
  if (portA < 0 || portA >= static_cast<int>(a->cold->docks.size()))
    return fail("vessel \"" + a->name + "\" has no docking port " + std::to_string(portA));
  if (portB < 0 || portB >= static_cast<int>(b->cold->docks.size()))
    return fail("vessel \"" + b->name + "\" has no docking port " + std::to_string(portB));
  Dock* da = a->cold->docks[portA].get();
  Dock* db = b->cold->docks[portB].get();
  if (da->mate == b && da->matePort == portB) return true;  // the same pair, named from both sides
  if (da->mate != nullptr)
    return fail("docking port " + std::to_string(portA) + " of \"" + a->name + "\" is taken");
  if (db->mate != nullptr)
    return fail("docking port " + std::to_string(portB) + " of \"" + b->name + "\" is taken");
  // Nothing is written until the checks have passed, so a refusal leaves both ports as they were.
  // Each side stores the other's port number, by which Unlink finds it.
  da->mate = b;
  da->matePort = portB;
  db->mate = a;
  db->matePort = portA;
  return true;
}

std::vector<AttachmentView> World::Attachments(OBJHANDLE h) const {
  std::vector<AttachmentView> out;
  if (Vessel* v = AsVessel(h)) {
    for (const auto& a : v->cold->attachments) out.push_back(ViewOf(a.get()));
  }
  return out;
}

bool World::FindAttachment(OBJHANDLE h, const std::string& id, AttachmentView* out) const {
  Vessel* v = AsVessel(h);
  if (v == nullptr) return false;
  for (const auto& a : v->cold->attachments) {
    // Ids are not kept unique; the point made first wins. `out` may be null for a plain test.
    if (a->id == id) {
      if (out) *out = ViewOf(a.get());
      return true;
    }
  }
  return false;
}

std::vector<DockView> World::Docks(OBJHANDLE h) const {
  std::vector<DockView> out;
  if (Vessel* v = AsVessel(h)) {
    for (const auto& d : v->cold->docks) {
      DockView view;
      view.handle = d.get();
      view.pos = d->pos;
      view.dir = d->dir;
      view.rot = d->rot;
      view.mate = d->mate;
      view.matePort = d->matePort;
      out.push_back(view);
    }
  }
  return out;
}

int World::AddDock(OBJHANDLE h, const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot) {
  Vessel* v = AsVessel(h);
  if (v == nullptr) return -1;
  auto d = std::make_unique<sim::Dock>();
  d->owner = v;
  d->pos = pos;
  d->dir = dir;
  d->rot = rot;
  v->cold->docks.push_back(std::move(d));
  return static_cast<int>(v->cold->docks.size() - 1);
}

bool World::Dock(OBJHANDLE a, int portA, OBJHANDLE b, int portB, std::string* error) {
  return DockPair(AsVessel(a), portA, AsVessel(b), portB, error);
}

}  // namespace sim

// ---------------------------------------------------------------- VESSEL

ATTACHMENTHANDLE VESSEL::CreateAttachment(bool toparent, const VECTOR3& pos, const VECTOR3& dir,
                                          const VECTOR3& rot, const char* id, bool loose) const {
  auto* v = Own(vessel, HostCall::CreateAttachment);
  if (v == nullptr) return nullptr;
  auto a = std::make_unique<sim::Attachment>();
  a->owner = v;
  a->toparent = toparent;
  a->pos = pos;
  a->dir = dir;
  a->rot = rot;
  a->id = id ? id : "";
  a->loose = loose;
  // Taken before the move, which leaves `a` empty.
  sim::Attachment* raw = a.get();
  v->cold->attachments.push_back(std::move(a));
  (toparent ? v->childPoints : v->parentPoints).push_back(raw);
  return raw;
}

DWORD VESSEL::AttachmentCount(bool toparent) const {
  auto* v = Own(vessel, HostCall::AttachmentCount);
  if (v == nullptr) return 0;
  return static_cast<DWORD>((toparent ? v->childPoints : v->parentPoints).size());
}

ATTACHMENTHANDLE VESSEL::GetAttachmentHandle(bool toparent, DWORD i) const {
  auto* v = Own(vessel, HostCall::GetAttachmentHandle);
  if (v == nullptr) return nullptr;
  // i counts within one side, in creation order: with points made parent, child, parent, the
  // second parent-side point is number 1, not 2.
  const auto& points = toparent ? v->childPoints : v->parentPoints;
  return i < points.size() ? points[i] : nullptr;
}

const char* VESSEL::GetAttachmentId(ATTACHMENTHANDLE attachment) const {
  sim::Attachment* a = sim::PointOf(Own(vessel, HostCall::GetAttachmentId), attachment);
  // Points into the record's own string, so it is good only as long as the attachment exists.
  return a ? a->id.c_str() : nullptr;
}

void VESSEL::GetAttachmentParams(ATTACHMENTHANDLE attachment, VECTOR3& pos, VECTOR3& dir,
                                 VECTOR3& rot) const {
  sim::Attachment* a = sim::PointOf(Own(vessel, HostCall::GetAttachmentParams), attachment);
  if (a == nullptr) {
    // The caller's references are written in either case, so a refused handle leaves zeros rather
    // than old values.
    pos = dir = rot = VECTOR3{};
    return;
  }
  pos = a->pos;
  dir = a->dir;
  rot = a->rot;
}

void VESSEL::SetAttachmentParams(ATTACHMENTHANDLE attachment, const VECTOR3& pos,
                                 const VECTOR3& dir, const VECTOR3& rot) const {
  sim::Attachment* a = sim::PointOf(Own(vessel, HostCall::SetAttachmentParams), attachment);
  if (a == nullptr) return;
  // Changes the numbers only; a child already attached moves when PlaceChild next runs, as through
  // FollowParents.
  a->pos = pos;
  a->dir = dir;
  a->rot = rot;
}

OBJHANDLE VESSEL::GetAttachmentStatus(ATTACHMENTHANDLE attachment) const {
  sim::Attachment* a = sim::PointOf(Own(vessel, HostCall::GetAttachmentStatus), attachment);
  return a ? a->attached : nullptr;
}

bool VESSEL::AttachChild(OBJHANDLE child, ATTACHMENTHANDLE attachment,
                         ATTACHMENTHANDLE child_attachment) const {
  sim::Vessel* v = Own(vessel, HostCall::AttachChild);
  sim::Vessel* c = sim::AsVessel(child);
  // Each handle is checked against its own vessel, and nulls pass through for Attach to refuse.
  return sim::Attach(v, sim::PointOf(v, attachment), c, sim::PointOf(c, child_attachment));
}

bool VESSEL::DetachChild(ATTACHMENTHANDLE attachment, double vel) const {
  sim::Attachment* a = sim::PointOf(Own(vessel, HostCall::DetachChild), attachment);
  // Lets through only an occupied parent-side point, which is what Detach expects.
  if (a == nullptr || a->toparent || a->attached == nullptr) return false;
  sim::Detach(a, vel);
  return true;
}

UINT VESSEL::DockCount() const {
  auto* v = Own(vessel, HostCall::DockCount);
  return v ? static_cast<UINT>(v->cold->docks.size()) : 0;
}

DOCKHANDLE VESSEL::GetDockHandle(UINT n) const {
  auto* v = Own(vessel, HostCall::GetDockHandle);
  if (v == nullptr || n >= v->cold->docks.size()) return nullptr;
  // The handle stays good while ports are added, since the vector holds pointers to the records.
  return v->cold->docks[n].get();
}

OBJHANDLE VESSEL::GetDockStatus(DOCKHANDLE hDock) const {
  sim::Dock* d = sim::PortOf(Own(vessel, HostCall::GetDockStatus), hDock);
  return d ? d->mate : nullptr;
}
