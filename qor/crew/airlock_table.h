// The five crew airlocks of the base and the crew vessel mesh of each role.
#pragma once

#include "hostapi.h"
#include "layout/base_layout.h"

namespace qor {

constexpr int kAirlockCount = layout::kAirlockCount;

struct AirlockRow {
  const char* name;
  float box[6];  // xmin, xmax, ymin, ymax, zmin, zmax, base frame
  VECTOR3 evaPosition;
  VECTOR3 evaRotation;
};

// Row of airlock index 0..4 (Airlock1..Airlock5); null outside.
const AirlockRow* AirlockAt(int index);
// Mesh of the crew vessel of a member with this role ("ummu" for an unknown role).
const char* RoleMesh(const char* role);

}  // namespace qor
