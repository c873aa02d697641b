// Vessel names as every interface passes them: zero-terminated texts.
#include "host_fixture.h"

namespace {

class VesselNameTest : public HostTest {};

// Mended: a scenario header whose name held a NUL byte made a vessel whose
// name read differently through GetName and oapiGetObjectName, and the
// scenario saved with it did not load again.
TEST_F(VesselNameTest, ANameHoldingANulByteIsRefused) {
  const std::string name("Ship\0One", 8);
  std::string error, path;
  EXPECT_FALSE(Load("BEGIN_SHIPS\nBase:Visitor\nEND\n" + name + ":Visitor\nEND\nEND_SHIPS\n",
                    &error, &path));
  EXPECT_EQ(error.rfind(path + ":4: ", 0), 0u) << error;
  EXPECT_NE(error.find("NUL"), std::string::npos) << error;
  EXPECT_TRUE(world.Vessels().empty());

  EXPECT_EQ(world.CreateVesselFromLines(name, "Visitor", {}, &error), nullptr);
  EXPECT_TRUE(world.Vessels().empty());
  // The same name without the NUL is an ordinary name.
  EXPECT_NE(Make("ShipOne", "Visitor"), nullptr);
}

}  // namespace

// Mended: the DOCKED and ATTACHED lines took the vessel name apart at every
// kind of white space and put it together again with single blanks, so a
// scenario the host had saved for a vessel named with two blanks, a tab or a
// vertical tab inside did not load again.
TEST_F(VesselNameTest, NamesWithBlanksInsideKeepTheirDockAndAttachmentThroughSaveAndLoad) {
  const std::vector<std::string> names = {"Two  Blanks", "Tab\tInside", "VTab\v"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::string error;
    ASSERT_TRUE(
        Load("BEGIN_SHIPS\nBase:Visitor\n  DOCK 0 0 1\n  CREWLOCK 1 -2 2 -1 1 3 5 4\nEND\n" + name +
                 ":Visitor\n  DOCK 0 0 0\n  ATTACH APR1 0 -2 0\n  DOCKED 0 Base 0\n" +
                 "  ATTACHED APR1 Base UMmu\nEND\nEND_SHIPS\n",
             &error))
        << error;
    for (int round = 0; round < 2; ++round) {
      OBJHANDLE base = world.VesselByName("Base");
      OBJHANDLE ship = world.VesselByName(name);
      ASSERT_NE(base, nullptr);
      ASSERT_NE(ship, nullptr);
      EXPECT_EQ(world.Docks(base).at(0).mate, ship);
      sim::AttachmentView lock;
      ASSERT_TRUE(world.FindAttachment(base, "UMmu", &lock));
      EXPECT_EQ(lock.attached, ship);
      ASSERT_TRUE(world.SaveScenario(sandbox.Path("again.scn"), &error)) << error;
      ASSERT_TRUE(world.LoadScenario(sandbox.Path("again.scn"), &error)) << error;
    }
  }
}
