#include "mechanisms/animations.h"

#include <new>

#include "layout/base_layout.h"
#include "mechanisms/mechanisms.h"

namespace qor {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr UINT kBaseMesh = 0;

enum class Kind { Translate, Rotate };

// Where a component lives: a module-wide slot, or one of the base's own two.
enum class Store { Shared, OwnRightFirstStage, OwnLeftOuter };

// Per-base components are made just before the animation that the table
// names for them is created.

// Mesh group lists, module-wide and never changed.
UINT gLift1[] = {164, 188};
UINT gLift2[] = {165, 189};
UINT gLift3[] = {163, 190};
UINT gLift4[] = {167, 191};
UINT gLift5[] = {166, 192};
UINT gDoors1a[] = {12, 282, 193};
UINT gDoors1b[] = {13, 281, 194};
UINT gDoors2a[] = {11, 279, 196};
UINT gDoors2b[] = {10, 280, 195};
UINT gDoors3a[] = {9, 277, 198};
UINT gDoors3b[] = {8, 278, 197};
UINT gDoors4a[] = {6, 276, 199};
UINT gDoors4b[] = {7, 275, 200};
UINT gDoors5a[] = {4, 274, 201};
UINT gDoors5b[] = {5, 273, 202};
UINT gHatch1p[] = {182, 203};
UINT gHatch1m[] = {181, 204};
UINT gHatch2p[] = {179, 205};
UINT gHatch2m[] = {180, 206};
UINT gHatch3p[] = {177, 207};
UINT gHatch3m[] = {178, 208};
UINT gHatch4p[] = {176, 209};
UINT gHatch4m[] = {175, 210};
UINT gHatch5p[] = {174, 211};
UINT gHatch5m[] = {173, 212};
UINT gAirlock1[] = {243, 251, 244, 250};
UINT gAirlock2[] = {265, 266, 264, 267};
UINT gAirlock3[] = {261, 263, 260, 262};
UINT gAirlock4[] = {257, 259, 256, 258};
UINT gAirlock5[] = {253, 255, 252, 254};
UINT gMainRightOuter[] = {222};
UINT gMainRightFirstStage[] = {221};
UINT gMainLeftOuter[] = {219};
UINT gMainLeftFirstStage[] = {220};

#define GROUPS(list) list, static_cast<UINT>(sizeof(list) / sizeof(list[0]))
#define PIVOT(pad) \
  { layout::kPads[pad].doorPivot.x, layout::kPads[pad].doorPivot.y, layout::kPads[pad].doorPivot.z }
#define DOOR_ANGLE(pad) layout::kPads[pad].doorAngle

// One animation component. A row with a new animation creates it; the row
// after it with newAnimation false adds to the same animation. A component
// with parentPrevious rides on the component added just before it.
struct ComponentRow {
  bool newAnimation;
  AnimationSlot idSlot;  // where the base keeps the animation id
  Kind kind;
  UINT* groups;
  UINT groupCount;
  VECTOR3 vector;  // shift, or reference point of the turn
  double angleDegrees;
  double state0, state1;
  bool parentPrevious;
  Store store;
  int sharedSlot;  // index into the module-wide translations or rotations
};

// clang-format off
constexpr ComponentRow kComponents[] = {
  // pad lifts 1 to 5 (lift 3 travels half a millimetre further)
  {true,  kAnimPadLift1, Kind::Translate, GROUPS(gLift1), {0, layout::kLiftTravel, 0},  0, 0, 1, false, Store::Shared, 0},
  {true,  kAnimPadLift2, Kind::Translate, GROUPS(gLift2), {0, layout::kLiftTravel, 0},  0, 0, 1, false, Store::Shared, 1},
  {true,  kAnimPadLift3, Kind::Translate, GROUPS(gLift3), {0, layout::kLift3AnimationTravel, 0}, 0, 0, 1, false, Store::Shared, 2},
  {true,  kAnimPadLift4, Kind::Translate, GROUPS(gLift4), {0, layout::kLiftTravel, 0},  0, 0, 1, false, Store::Shared, 3},
  {true,  kAnimPadLift5, Kind::Translate, GROUPS(gLift5), {0, layout::kLiftTravel, 0},  0, 0, 1, false, Store::Shared, 4},
  // pad doors 1 to 5, first and second leaf
  {true, kAnimPadDoors1A, Kind::Rotate, GROUPS(gDoors1a), PIVOT(0), DOOR_ANGLE(0), 0, 1, false, Store::Shared, 0},
  {true, kAnimPadDoors1B, Kind::Rotate, GROUPS(gDoors1b), PIVOT(0), -DOOR_ANGLE(0), 0, 1, false, Store::Shared, 1},
  {true, kAnimPadDoors2A, Kind::Rotate, GROUPS(gDoors2a), PIVOT(1), DOOR_ANGLE(1), 0, 1, false, Store::Shared, 2},
  {true, kAnimPadDoors2B, Kind::Rotate, GROUPS(gDoors2b), PIVOT(1), -DOOR_ANGLE(1), 0, 1, false, Store::Shared, 3},
  {true, kAnimPadDoors3A, Kind::Rotate, GROUPS(gDoors3a), PIVOT(2), DOOR_ANGLE(2), 0, 1, false, Store::Shared, 4},
  {true, kAnimPadDoors3B, Kind::Rotate, GROUPS(gDoors3b), PIVOT(2), -DOOR_ANGLE(2), 0, 1, false, Store::Shared, 5},
  {true, kAnimPadDoors4A, Kind::Rotate, GROUPS(gDoors4a), PIVOT(3), DOOR_ANGLE(3), 0, 1, false, Store::Shared, 6},
  {true, kAnimPadDoors4B, Kind::Rotate, GROUPS(gDoors4b), PIVOT(3), -DOOR_ANGLE(3), 0, 1, false, Store::Shared, 7},
  {true, kAnimPadDoors5A, Kind::Rotate, GROUPS(gDoors5a), PIVOT(4), DOOR_ANGLE(4), 0, 1, false, Store::Shared, 8},
  {true, kAnimPadDoors5B, Kind::Rotate, GROUPS(gDoors5b), PIVOT(4), -DOOR_ANGLE(4), 0, 1, false, Store::Shared, 9},
  // pad hatches 1 to 5, +z leaf then -z leaf; the base keeps -z first
  {true, kAnimPadHatch1Plus, Kind::Translate, GROUPS(gHatch1p), {0, 0, layout::kHatchSlide},  0, 0, 1, false, Store::Shared,  5},
  {true, kAnimPadHatch1Minus, Kind::Translate, GROUPS(gHatch1m), {0, 0, -layout::kHatchSlide}, 0, 0, 1, false, Store::Shared,  6},
  {true, kAnimPadHatch2Plus, Kind::Translate, GROUPS(gHatch2p), {0, 0, layout::kHatchSlide},  0, 0, 1, false, Store::Shared,  7},
  {true, kAnimPadHatch2Minus, Kind::Translate, GROUPS(gHatch2m), {0, 0, -layout::kHatchSlide}, 0, 0, 1, false, Store::Shared,  8},
  {true, kAnimPadHatch3Plus, Kind::Translate, GROUPS(gHatch3p), {0, 0, layout::kHatchSlide},  0, 0, 1, false, Store::Shared,  9},
  {true, kAnimPadHatch3Minus, Kind::Translate, GROUPS(gHatch3m), {0, 0, -layout::kHatchSlide}, 0, 0, 1, false, Store::Shared, 10},
  {true, kAnimPadHatch4Plus, Kind::Translate, GROUPS(gHatch4p), {0, 0, layout::kHatchSlide},  0, 0, 1, false, Store::Shared, 11},
  {true, kAnimPadHatch4Minus, Kind::Translate, GROUPS(gHatch4m), {0, 0, -layout::kHatchSlide}, 0, 0, 1, false, Store::Shared, 12},
  {true, kAnimPadHatch5Plus, Kind::Translate, GROUPS(gHatch5p), {0, 0, layout::kHatchSlide},  0, 0, 1, false, Store::Shared, 13},
  {true, kAnimPadHatch5Minus, Kind::Translate, GROUPS(gHatch5m), {0, 0, -layout::kHatchSlide}, 0, 0, 1, false, Store::Shared, 14},
  // pad airlock doors 1 to 5; Airlock1's door slides diagonally
  {true,  kAnimAirlockDoor1, Kind::Translate, GROUPS(gAirlock1), {0.932, 0, 1.235}, 0, 0, 1, false, Store::Shared, 15},
  {true,  kAnimAirlockDoor2, Kind::Translate, GROUPS(gAirlock2), {-2, 0, 0},        0, 0, 1, false, Store::Shared, 16},
  {true,  kAnimAirlockDoor3, Kind::Translate, GROUPS(gAirlock3), {-2, 0, 0},        0, 0, 1, false, Store::Shared, 17},
  {true,  kAnimAirlockDoor4, Kind::Translate, GROUPS(gAirlock4), {-2, 0, 0},        0, 0, 1, false, Store::Shared, 18},
  {true,  kAnimAirlockDoor5, Kind::Translate, GROUPS(gAirlock5), {-2, 0, 0},        0, 0, 1, false, Store::Shared, 19},
  // main door: the outer leaves open over the second half and carry the
  // first-stage leaves, which open over the first half
  {true, kAnimMainDoorRight, Kind::Translate, GROUPS(gMainRightOuter),      {5, 0, 0},  0, 0.5, 1,   false, Store::Shared, 20},
  {true, kAnimMainDoorRightFirstStage, Kind::Translate, GROUPS(gMainRightFirstStage), {5, 0, 0},  0, 0,   0.5, true,  Store::OwnRightFirstStage, 0},
  {true, kAnimMainDoorLeft, Kind::Translate, GROUPS(gMainLeftOuter),       {-5, 0, 0}, 0, 0.5, 1,   false, Store::OwnLeftOuter, 0},
  {false, kAnimMainDoorLeft, Kind::Translate, GROUPS(gMainLeftFirstStage), {-5, 0, 0}, 0, 0,   0.5, true,  Store::Shared, 21},
};
// clang-format on

#undef GROUPS
#undef PIVOT
#undef DOOR_ANGLE

static_assert(kAnimationSlotCount == layout::kAnimationCount, "a slot for every animation");

// The host's number of the animation kept in `slot`: it counts them in the
// order they are created.
constexpr int NumberOf(AnimationSlot slot) {
  int number = 0;
  for (const ComponentRow& row : kComponents) {
    if (!row.newAnimation) continue;
    ++number;
    if (row.idSlot == slot) return number;
  }
  return 0;
}

constexpr bool NumberedAsTheLayoutSays() {
  const AnimationSlot lifts[] = {kAnimPadLift1, kAnimPadLift2, kAnimPadLift3, kAnimPadLift4,
                                 kAnimPadLift5};
  const AnimationSlot doors[] = {kAnimPadDoors1A, kAnimPadDoors2A, kAnimPadDoors3A, kAnimPadDoors4A,
                                 kAnimPadDoors5A};
  const AnimationSlot hatches[] = {kAnimPadHatch1Plus, kAnimPadHatch2Plus, kAnimPadHatch3Plus,
                                   kAnimPadHatch4Plus, kAnimPadHatch5Plus};
  const AnimationSlot airlocks[] = {kAnimAirlockDoor1, kAnimAirlockDoor2, kAnimAirlockDoor3,
                                    kAnimAirlockDoor4, kAnimAirlockDoor5};
  for (int i = 0; i < layout::kPadCount; ++i) {
    if (NumberOf(lifts[i]) != layout::PadLiftAnimation(i) ||
        NumberOf(doors[i]) != layout::PadDoorsAnimation(i) ||
        NumberOf(static_cast<AnimationSlot>(doors[i] + 1)) != layout::PadDoorsAnimation(i) + 1 ||
        NumberOf(hatches[i]) != layout::PadHatchAnimation(i) ||
        NumberOf(static_cast<AnimationSlot>(hatches[i] - 1)) != layout::PadHatchAnimation(i) + 1 ||
        NumberOf(airlocks[i]) != layout::AirlockDoorAnimation(i))
      return false;
  }
  return NumberOf(kAnimMainDoorRight) == layout::kMainDoorRightAnimation &&
         NumberOf(kAnimMainDoorRightFirstStage) == layout::kMainDoorRightFirstStageAnimation &&
         NumberOf(kAnimMainDoorLeft) == layout::kMainDoorLeftAnimation;
}

static_assert(NumberedAsTheLayoutSays(), "the animations are created in the layout's order");

constexpr int kSharedTranslations = 22;
constexpr int kSharedRotations = 10;

// Module-wide components: the host keeps pointers to them for as long as any
// base's animations exist, so they live as long as the module. The host's
// component classes take their values when made; these start empty and the
// first base fills them.
struct SharedTranslation : MGROUP_TRANSLATE {
  SharedTranslation() : MGROUP_TRANSLATE(0, nullptr, 0, _V(0, 0, 0)) {}
};
struct SharedRotation : MGROUP_ROTATE {
  SharedRotation() : MGROUP_ROTATE(0, nullptr, 0, _V(0, 0, 0), _V(0, 1, 0), 0.0f) {}
};
SharedTranslation gSharedTranslations[kSharedTranslations];
SharedRotation gSharedRotations[kSharedRotations];

void FillShared(const ComponentRow& row) {
  if (row.kind == Kind::Rotate) {
    MGROUP_ROTATE& r = gSharedRotations[row.sharedSlot];
    if (r.ngrp != 0) return;
    r.mesh = kBaseMesh;
    r.grp = row.groups;
    r.ngrp = row.groupCount;
    r.ref = row.vector;
    r.axis = _V(0, 1, 0);
    r.angle = static_cast<float>(row.angleDegrees * kPi / 180.0);
    return;
  }
  MGROUP_TRANSLATE& t = gSharedTranslations[row.sharedSlot];
  if (t.ngrp != 0) return;
  t.mesh = kBaseMesh;
  t.grp = row.groups;
  t.ngrp = row.groupCount;
  t.shift = row.vector;
}

const ComponentRow* FindOwnRow(Store store) {
  for (const ComponentRow& row : kComponents) {
    if (row.store == store) return &row;
  }
  return nullptr;
}

}  // namespace

Mechanisms::Mechanisms() : mainDoorComponents_{MainDoorComponent(0), MainDoorComponent(1)} {}

MGROUP_TRANSLATE MainDoorComponent(int which) {
  const ComponentRow& row =
      *FindOwnRow(which == 0 ? Store::OwnRightFirstStage : Store::OwnLeftOuter);
  return MGROUP_TRANSLATE(kBaseMesh, row.groups, row.groupCount, row.vector);
}

void Mechanisms::DefineAnimations(VESSEL& base) {
  ANIMATIONCOMPONENT_HANDLE previous = nullptr;
  for (const ComponentRow& row : kComponents) {
    MGROUP_TRANSFORM* component = nullptr;
    switch (row.store) {
      case Store::OwnRightFirstStage:
        component = &mainDoorComponents_[0];
        break;
      case Store::OwnLeftOuter:
        component = &mainDoorComponents_[1];
        break;
      case Store::Shared:
        FillShared(row);
        component = row.kind == Kind::Rotate
                        ? static_cast<MGROUP_TRANSFORM*>(&gSharedRotations[row.sharedSlot])
                        : &gSharedTranslations[row.sharedSlot];
        break;
    }
    if (row.newAnimation) animationIds_[row.idSlot] = base.CreateAnimation(0.0);
    previous = base.AddAnimationComponent(animationIds_[row.idSlot], row.state0, row.state1,
                                          component, row.parentPrevious ? previous : nullptr);
  }
}

}  // namespace qor
