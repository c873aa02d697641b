// Vessel records: creation through the class module, state records,
// deletion with deferred destruction, focus and visuals.
#include <algorithm>
#include <cstddef>

#include "internal.h"

namespace sim {

Vessel* MakeVessel(const std::string& name, const std::string& className, std::string* error) {
  Host& h = H();
  // Only a name and a class that a saved scenario gives back unchanged: the
  // vessel would otherwise not load again, or load as another.
  std::string why;
  if (!NameKeptByScenario(name, &why) || !ClassKeptByScenario(className, &why)) {
    if (error) *error = why;
    return nullptr;
  }
  if (h.names.count(name) != 0) {
    if (error) *error = "duplicate vessel name \"" + name + "\"";
    return nullptr;
  }
  Module* module = FindModule(className, error);
  if (module == nullptr) return nullptr;

  Vessel* v = nullptr;
  if (h.dead.size() > kKeptDead) {
    v = h.dead.front();
    h.dead.pop_front();
    *v = Vessel();
  } else {
    constexpr size_t kBlock = 256;
    if (h.records.empty() || h.recordsUsed == kBlock) {
      h.records.push_back(std::make_unique<Vessel[]>(kBlock));
      h.recordsUsed = 0;
    }
    v = &h.records.back()[h.recordsUsed++];
    h.all.push_back(v);
  }
  v->name = name;
  v->className = className;
  v->cold->module = module;
  VESSEL* iface = nullptr;
  {
    CallbackScope scope(v);
    iface = module->init(v, 1);
  }
  // As the real host does: the interface tells its version, and a VESSEL2
  // is reached from the VESSEL* by the language's own conversion.
  VESSEL2* iface2 =
      iface != nullptr && iface->Version() >= 1 ? static_cast<VESSEL2*>(iface) : nullptr;
  if (iface2 == nullptr) {
    v->alive = false;
    v->destroyed = true;
    if (iface != nullptr) {
      CallbackScope scope(v);
      module->exit(iface);
    }
    if (error) *error = "class \"" + className + "\" made no vessel";
    return nullptr;
  }
  v->iface = iface;
  v->iface2 = iface2;
  h.order.push_back(v);
  Listed(v);
  h.names.emplace(v->name, v);
  return v;
}

void ApplyStatus(Vessel* v, const VESSELSTATUS& s) {
  v->pos = Add(H().earth.pos, s.rpos);
  v->vel = s.rvel;
  v->angvel = s.vrot;
  v->rot = RotationFromAngles(s.arot);
  v->landed = s.status == 1;
}

void FillStatus(const Vessel* v, VESSELSTATUS& s) {
  s = VESSELSTATUS{};
  s.rpos = Sub(v->pos, H().earth.pos);
  s.rvel = v->vel;
  s.vrot = v->angvel;
  s.arot = AnglesFromRotation(v->rot);
  s.fuel = 1.0;
  s.rbody = &H().earth;
  s.status = v->landed ? 1 : 0;
}

void DestroyNow(Vessel* v) {
  if (v->destroyed) return;
  v->destroyed = true;
  v->alive = false;
  VESSEL* iface = v->iface;
  v->iface = nullptr;
  v->iface2 = nullptr;
  if (iface != nullptr) {
    CallbackScope scope(v);
    v->cold->module->exit(iface);
  }
}

static void TakeOutOfWorld(Vessel* v) {
  Host& h = H();
  v->alive = false;
  const auto at = std::find(h.order.begin(), h.order.end(), v);
  Unlisted(static_cast<size_t>(at - h.order.begin()));
  h.order.erase(at);
  h.names.erase(v->name);
  Unlink(v);
  if (h.focus != v) return;
  // The deleted vessel is out of the world already: only the new focus hears of it.
  Vessel* alt = v->cold->focusAfterDeletion;
  Vessel* to = nullptr;
  if (alt != nullptr && alt->alive && !alt->deleting) {
    to = alt;
  } else {
    for (Vessel* o : h.order) {
      if (!o->deleting) {
        to = o;
        break;
      }
    }
  }
  h.focus = to;
  if (to != nullptr) {
    CallbackScope scope(to);
    to->iface2->clbkFocusChanged(true, to, v);
  }
}

// The deleted vessels leave the list, their links and the focus, then
// their modules hear of it; an ovcExit that deletes more is served too.
void FlushPending() {
  Host& h = H();
  ++h.busy;
  while (!h.pending.empty()) {
    Vessel* v = h.pending.front();
    h.pending.erase(h.pending.begin());
    TakeOutOfWorld(v);
    DestroyNow(v);
    h.dead.push_back(v);
  }
  --h.busy;
}

BusyScope::~BusyScope() {
  if (--H().busy == 0 && !H().pending.empty()) FlushPending();
}

void ChangeFocus(Vessel* to) {
  Host& h = H();
  Vessel* old = h.focus;
  if (to == old) return;
  h.focus = to;
  if (old != nullptr && old->alive) {
    CallbackScope scope(old);
    old->iface2->clbkFocusChanged(false, to, old);
  }
  if (to != nullptr && to->alive) {
    CallbackScope scope(to);
    to->iface2->clbkFocusChanged(true, to, old);
  }
}

bool DeleteVessel(Vessel* v, Vessel* alt) {
  if (v == nullptr || !v->alive) return false;
  if (v->deleting) return true;
  BusyScope busy;
  v->deleting = true;
  v->cold->focusAfterDeletion = alt;
  H().pending.push_back(v);
  return true;
}

void VisualFor(Vessel* v) {
  if (v == nullptr || Leaving(v)) return;
  ++v->cold->visuals;
  CallbackScope scope(v);
  v->iface2->clbkVisualCreated(static_cast<VISHANDLE>(&v->cold->visuals), v->cold->visuals);
}

// ---------------------------------------------------------------- the list's journal

namespace {

void Note(Vessel* v, bool entered, uint64_t listed) {
  ListJournal& j = H().journal;
  ++j.mark;
  if (j.watches > 0) j.changes.push_back({j.mark, v, entered, listed, v->name, v->className});
}

}  // namespace

void Listed(Vessel* v) {
  ListJournal& j = H().journal;
  j.listed.push_back(j.mark + 1);
  Note(v, true, j.mark + 1);
}

void Unlisted(size_t index) {
  ListJournal& j = H().journal;
  Note(H().order[index], false, j.listed[index]);
  j.listed.erase(j.listed.begin() + static_cast<std::ptrdiff_t>(index));
}

void UnlistAll() {
  const Host& h = H();
  for (size_t i = 0; i < h.order.size(); ++i) Note(h.order[i], false, h.journal.listed[i]);
  H().journal.listed.clear();
}

uint64_t World::ListMark() const { return H().journal.mark; }

void World::WatchList() { ++H().journal.watches; }

void World::UnwatchList() {
  ListJournal& j = H().journal;
  if (j.watches > 0 && --j.watches == 0) j.changes.clear();
}

std::vector<ListChange> World::ListChangesSince(uint64_t mark) const {
  const std::vector<ListChange>& changes = H().journal.changes;
  // Oldest first, so the changes after the mark are a tail.
  auto from = std::partition_point(changes.begin(), changes.end(),
                                   [mark](const ListChange& c) { return c.mark <= mark; });
  return std::vector<ListChange>(from, changes.end());
}

int IndexOf(const Vessel* v) {
  const auto& order = H().order;
  auto it = std::find(order.begin(), order.end(), v);
  return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

}  // namespace sim
