/*
 * Creates the vessel through the shared world and turns a refusal into a non-fatal test failure,
 * so callers still receive null.
 */
#include "make_vessel.h"

#include <gtest/gtest.h>

#include "world.h"

OBJHANDLE MakeVessel(const std::string& name, const std::string& cls,
                     const std::vector<std::string>& lines) {
  std::string error;
  OBJHANDLE h = sim::World::Get().CreateVesselFromLines(name, cls, lines, &error);
  if (h == nullptr) ADD_FAILURE() << "the host made no " << cls << " " << name << ": " << error;
  return h;
}
