// What the base is to the host's physics and display: mass, size, drag,
// inertia, touchdown points, transponder and mesh.
#pragma once

#include "hostapi.h"

namespace qor {

void SetPhysicalParameters(VESSEL& base);
void AddBaseMesh(VESSEL& base);

}  // namespace qor
