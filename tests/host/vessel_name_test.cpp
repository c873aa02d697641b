// Vessel names as every interface passes them, and as a saved scenario
// gives them back.
#include <algorithm>
#include <filesystem>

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

namespace {

// Mended: a vessel could be made under a name that its saved scenario header
// gives back as another name ("Base1 " as "Base1") or not at all (";x" makes
// the header a note, a blank name no header). Every way of making a vessel
// now refuses such a name, and every name it takes comes back from a save.
TEST_F(VesselNameTest, CreationTakesExactlyTheNamesASavedScenarioGivesBack) {
  const std::vector<std::string> refused = {" Base1", "Base1 ", "  ",          ";x", "\tTab",
                                            "Tab\t",  "Cr\r",   "Line\nBreak", "\n"};
  const std::vector<std::string> kept = {"a:b", "x;y", "Semi;", "#hash", "Cr\rInside", "End:"};
  OBJHANDLE base = Make("Base", "Visitor");
  VESSELSTATUS vs;
  Iface(base)->GetStatus(vs);
  for (const std::string& name : refused) {
    SCOPED_TRACE("refused: [" + name + "]");
    std::string error;
    EXPECT_EQ(world.CreateVesselFromLines(name, "Visitor", {}, &error), nullptr);
    EXPECT_NE(error.find("vessel name"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "the message is one line: " << error;
    EXPECT_EQ(oapiCreateVessel(name.c_str(), "Visitor", vs), nullptr);
  }
  EXPECT_EQ(world.Vessels().size(), 1u);

  for (const std::string& name : kept) ASSERT_NE(Make(name, "Visitor"), nullptr) << name;
  std::string error;
  ASSERT_TRUE(world.SaveScenario(sandbox.Path("names.scn"), &error)) << error;
  ASSERT_TRUE(world.LoadScenario(sandbox.Path("names.scn"), &error)) << error;
  std::vector<std::string> loaded;
  for (OBJHANDLE h : world.Vessels()) loaded.push_back(world.NameOf(h));
  std::vector<std::string> made = {"Base"};
  made.insert(made.end(), kept.begin(), kept.end());
  EXPECT_EQ(loaded, made);
}

// A module asking for such a name gets no vessel, as for any refused creation.
TEST_F(VesselNameTest, AModuleAskingForANameAScenarioWouldLoseGetsNoVessel) {
  std::string error;
  ASSERT_TRUE(Load("BEGIN_SHIPS\nA:HostProbe\n  ON_STEP CREATE ;x\nEND\nEND_SHIPS\n", &error))
      << error;
  TakeLog();
  world.Frame(0.1);
  const std::vector<std::string> log = TakeLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "A:Created "), log.end());
  EXPECT_EQ(world.VesselByName(";x"), nullptr);
  EXPECT_EQ(world.Vessels().size(), 1u);
}

// Mended: a class module named with a ':' made vessels whose header
// "NAME:Class:Name" the loader splits at its last ':' into another name and
// class, so their scenario did not load again.
TEST_F(VesselNameTest, AClassNameAHeaderWouldSplitIsRefused) {
  std::filesystem::copy_file(sandbox.Path("modules/Visitor.dll"),
                             sandbox.Path("modules/Visitor:Copy.dll"));
  std::string error;
  EXPECT_EQ(world.CreateVesselFromLines("Ship", "Visitor:Copy", {}, &error), nullptr);
  EXPECT_NE(error.find("unknown vessel class"), std::string::npos) << error;
  EXPECT_NE(error.find("':'"), std::string::npos) << error;
  EXPECT_TRUE(world.Vessels().empty());
}

}  // namespace
