// The base's 33 mesh animations: which groups each moves and how.
#pragma once

#include "hostapi.h"

namespace qor {

// Where the base keeps each animation's id, in the order it keeps them: pad
// airlock doors 2, 3, 4, 5, then 1; pad lift 5, then 1 to 4; pad doors 1 to
// 5, two leaves each; pad hatches 1 to 5, -z leaf then +z leaf; the main
// door's left leaf, right leaf and right first stage. The animation table and
// the door state machine both name their animations by these.
enum AnimationSlot : int {
  kAnimAirlockDoor2,
  kAnimAirlockDoor3,
  kAnimAirlockDoor4,
  kAnimAirlockDoor5,
  kAnimAirlockDoor1,
  kAnimPadLift5,
  kAnimPadLift1,
  kAnimPadLift2,
  kAnimPadLift3,
  kAnimPadLift4,
  kAnimPadDoors1A,
  kAnimPadDoors1B,
  kAnimPadDoors2A,
  kAnimPadDoors2B,
  kAnimPadDoors3A,
  kAnimPadDoors3B,
  kAnimPadDoors4A,
  kAnimPadDoors4B,
  kAnimPadDoors5A,
  kAnimPadDoors5B,
  kAnimPadHatch1Minus,
  kAnimPadHatch1Plus,
  kAnimPadHatch2Minus,
  kAnimPadHatch2Plus,
  kAnimPadHatch3Minus,
  kAnimPadHatch3Plus,
  kAnimPadHatch4Minus,
  kAnimPadHatch4Plus,
  kAnimPadHatch5Minus,
  kAnimPadHatch5Plus,
  kAnimMainDoorLeft,
  kAnimMainDoorRight,
  kAnimMainDoorRightFirstStage,
  kAnimationSlotCount
};

// One of the base's own two main door components: 0 the right first stage,
// 1 the left outer leaf. Each base holds its own for its animations.
MGROUP_TRANSLATE MainDoorComponent(int which);

}  // namespace qor
