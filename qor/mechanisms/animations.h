// The base's 33 mesh animations: which groups each moves and how.
#pragma once

#include "hostapi.h"

class QOR;

// One of the base's own two main door components: 0 the right first stage,
// 1 the left outer leaf. The base holds them for its animations.
MGROUP_TRANSLATE MainDoorComponent(int which);

// Creates the animations of one base, in mesh order, and stores their ids.
// The first base of the process fills the module-wide components; every base
// brings its own two main door components.
void DefineAnimations(QOR& base);
