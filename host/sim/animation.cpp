// Animations: states per vessel and the components that move mesh groups.
// The host keeps the module's transform pointers and reads them at use.
#include "internal.h"

using sim::HostCall;
using sim::Own;

// The number returned is the index into animationStates, which only grows here, so earlier numbers
// keep their meaning. A refused vessel handle gives UINT's largest value, which the range checks
// below refuse in turn.
UINT VESSEL::CreateAnimation(double initial_state) const {
  auto* v = Own(vessel, HostCall::CreateAnimation);
  if (v == nullptr) return static_cast<UINT>(-1);
  v->cold->animationStates.push_back(initial_state);
  return static_cast<UINT>(v->cold->animationStates.size() - 1);
}

ANIMATIONCOMPONENT_HANDLE VESSEL::AddAnimationComponent(UINT anim, double state0, double state1,
                                                        MGROUP_TRANSFORM* trans,
                                                        ANIMATIONCOMPONENT_HANDLE parent) const {
  auto* v = Own(vessel, HostCall::AddAnimationComponent);
  if (v == nullptr || anim >= v->cold->animationStates.size() || trans == nullptr) return nullptr;
  auto* p = static_cast<sim::Component*>(parent);
  // The parent must be a component of this same vessel: Progress looks up its animation number in
  // v's states, where a number from another vessel could be out of range.
  if (p != nullptr && (p->magic != sim::kComponentMagic || p->owner != v)) return nullptr;
  auto c = std::make_unique<sim::Component>();
  c->owner = v;
  c->anim = anim;
  c->s0 = state0;
  c->s1 = state1;
  c->trans = trans;
  c->parent = p;
  // Held by unique_ptr, so the handle returned and the parent pointers stay good when the vector
  // grows.
  v->cold->components.push_back(std::move(c));
  return v->cold->components.back().get();
}

bool VESSEL::SetAnimation(UINT anim, double state) const {
  auto* v = Own(vessel, HostCall::SetAnimation);
  if (v == nullptr || anim >= v->cold->animationStates.size()) return false;
  // Stored unclamped; Progress limits it to each component's own range.
  v->cold->animationStates[anim] = state;
  return true;
}

namespace sim {

namespace {

double Progress(const Vessel* v, const Component* c) {
  const double s = v->cold->animationStates[c->anim];
  // These tests come first so that the division is reached with s between s0 and s1, their
  // difference then above zero. With s0 0.25 and s1 0.75 a state of 0.5 gives 0.5; with s0 equal
  // to s1 the component jumps from 0 to 1.
  if (s <= c->s0) return 0.0;
  if (s >= c->s1) return 1.0;
  return (s - c->s0) / (c->s1 - c->s0);
}

bool Moves(const MGROUP_TRANSFORM* t, UINT mesh, UINT group) {
  if (t->mesh != mesh || t->grp == nullptr) return false;
  for (UINT i = 0; i < t->ngrp; ++i) {
    if (t->grp[i] == group) return true;
  }
  return false;
}

VECTOR3 Apply(const MGROUP_TRANSFORM* t, double progress, const VECTOR3& p) {
  switch (t->Type()) {
    case MGROUP_TRANSFORM::TRANSLATE:
      return Add(p, Scale(static_cast<const MGROUP_TRANSLATE*>(t)->shift, progress));
    case MGROUP_TRANSFORM::ROTATE: {
      const auto* r = static_cast<const MGROUP_ROTATE*>(t);
      return RotateAbout(p, r->ref, r->axis, static_cast<double>(r->angle) * progress);
    }
    default:
      return p;
  }
}

}  // namespace

int World::AnimationCount(OBJHANDLE h) const {
  Vessel* v = AsVessel(h);
  return v ? static_cast<int>(v->cold->animationStates.size()) : 0;
}

double World::AnimationState(OBJHANDLE h, int index) const {
  Vessel* v = AsVessel(h);
  // 0.0 also stands for an unknown vessel or index, so the caller can't tell these from a state of
  // 0.
  if (v == nullptr || index < 0 || index >= static_cast<int>(v->cold->animationStates.size()))
    return 0.0;
  return v->cold->animationStates[index];
}

VECTOR3 World::GroupPoint(OBJHANDLE h, UINT mesh, UINT group, const VECTOR3& p) const {
  Vessel* v = AsVessel(h);
  if (v == nullptr) return p;
  VECTOR3 q = p;
  for (const auto& c : v->cold->components) {
    if (!Moves(c->trans, mesh, group)) continue;
    // The component's own transform comes first, then its parents' outward, whether or not they
    // list the group themselves. The chain ends, as a parent must exist before its child is made.
    for (const Component* x = c.get(); x != nullptr; x = x->parent)
      q = Apply(x->trans, Progress(v, x), q);
  }
  return q;
}

std::vector<const MGROUP_TRANSFORM*> World::AnimationComponents(OBJHANDLE h) const {
  std::vector<const MGROUP_TRANSFORM*> out;
  if (Vessel* v = AsVessel(h)) {
    for (const auto& c : v->cold->components) out.push_back(c->trans);
  }
  return out;
}

}  // namespace sim
