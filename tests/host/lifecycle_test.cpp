// The order in which the host drives vessels: creation, frames, deletion
// during callbacks, focus and keys, as the HostProbe class logs them.
#include <algorithm>

#include "host_fixture.h"

namespace {

using Log = std::vector<std::string>;

// The probe's log holds what happened since the last TakeLog, so tests often call it once with the
// result dropped, to clear the events of their own set-up before the step they check.
class LifecycleTest : public HostTest {};

TEST_F(LifecycleTest, ScenarioDrivesEveryBlockThenPostCreationFocusAndVisuals) {
  std::string error;
  ASSERT_TRUE(
      Load("BEGIN_FOCUS\n  Ship P2\nEND_FOCUS\nBEGIN_SHIPS\n"
           "P1:HostProbe\n  RPOS 1 2 3\nEND\nP2:HostProbe\nEND\nEND_SHIPS\n",
           &error))
      << error;
  // PostCreation waits until the blocks of both ships are done, so a vessel can already find the
  // others there. The focus event ends in a blank because no vessel had the focus before P2.
  EXPECT_EQ(TakeLog(), (Log{"P1:Init", "P1:SetClassCaps", "P1:Line RPOS 1 2 3", "P2:Init",
                            "P2:SetClassCaps", "P1:PostCreation", "P2:PostCreation",
                            "P2:Focus 1 P2 ", "P1:Visual 1", "P2:Visual 1"}));
  EXPECT_EQ(world.Focus(), world.VesselByName("P2"));
}

TEST_F(LifecycleTest, VesselMadeDuringAFrameIsSteppedFromTheNextFrame) {
  Make("A", "HostProbe", {"ON_STEP CREATE N"});
  TakeLog();
  world.Frame(0.1);
  // N's creation runs inside A's PostStep, before the create call returns to A, which is why
  // "A:Created N" comes last. N gets SetStateEx, having no scenario lines, and no PostStep
  // although that round is still under way.
  EXPECT_EQ(TakeLog(), (Log{"A:PreStep", "A:PostStep", "N:Init", "N:SetClassCaps", "N:SetStateEx",
                            "N:PostCreation", "N:Visual 1", "A:Created N"}));
  EXPECT_EQ(world.Vessels().back(), world.VesselByName("N"));
  world.Frame(0.1);
  // The PreStep round is finished for both vessels before the first PostStep.
  EXPECT_EQ(TakeLog(), (Log{"A:PreStep", "N:PreStep", "A:PostStep", "N:PostStep"}));
}

// As the host's notes say: a deleted vessel stays listed and answers calls
// until the end of the frame, then goes.
TEST_F(LifecycleTest, VesselDeletedDuringAFrameStaysListedUntilItsEnd) {
  Make("A", "HostProbe", {"ON_STEP DELETE C"});
  Make("B", "HostProbe");
  OBJHANDLE c = Make("C", "HostProbe");
  TakeLog();
  world.Frame(0.1);
  // C had its PreStep but gets no PostStep once deleted. The count is still 3 right after the
  // deletion, and C:Exit follows the last PostStep.
  EXPECT_EQ(TakeLog(), (Log{"A:PreStep", "B:PreStep", "C:PreStep", "A:PostStep",
                            "A:Deleted C 1 count 3", "B:PostStep", "C:Exit"}));
  EXPECT_FALSE(world.IsVessel(c));
  EXPECT_EQ(world.Vessels().size(), 2u);
  EXPECT_EQ(oapiGetVesselInterface(c), nullptr);
  EXPECT_FALSE(oapiDeleteVessel(c)) << "a dead handle";
  // Starts non-empty, so the check shows that the call wrote an empty name for the dead handle.
  char name[8] = "x";
  oapiGetObjectName(c, name, sizeof(name));
  EXPECT_STREQ(name, "");
}

TEST_F(LifecycleTest, VesselDeletedOnAKeyIsDestroyedWhenTheKeyIsDone) {
  OBJHANDLE a = Make("A", "HostProbe", {"ON_KEY DELETE B"});
  Make("B", "HostProbe");
  // Clears the counts of the set-up, so those checked below belong to the key press.
  world.ResetCalls();
  TakeLog();
  EXPECT_EQ(world.KeyDown(OAPI_KEY_K, nullptr), 1);
  // B's Exit comes after A's own entries: the vessel is destroyed once the key callback has
  // returned, not inside it.
  EXPECT_EQ(TakeLog(), (Log{"A:Key 37 1 0", "A:KeyDeleted B B", "B:Exit"}));
  EXPECT_EQ(world.Calls(a)[sim::HostCall::oapiDeleteVessel], 1u);
  EXPECT_GE(world.Calls(a)[sim::HostCall::oapiGetVesselCount], 1u);
}

TEST_F(LifecycleTest, KeysGoToTheFocusVesselWithTheKeyboardState) {
  Make("A", "HostProbe");
  OBJHANDLE b = Make("B", "HostProbe");
  // The focus has to move before the log is cleared, or its events would stand before the keys.
  world.SetFocus(b);
  TakeLog();
  char kstate[256] = {};
  kstate[OAPI_KEY_K] = static_cast<char>(0x80);
  world.KeyDown(OAPI_KEY_K, kstate);
  world.KeyUp(OAPI_KEY_K, nullptr);
  // The last number is the key's byte in the keyboard state: 0x80 reads as 128, and a null state
  // reads as 0.
  EXPECT_EQ(TakeLog(), (Log{"B:Key 37 1 128", "B:Key 37 0 0"}));
}

TEST_F(LifecycleTest, FocusChangesTellTheOldThenTheNewVessel) {
  OBJHANDLE a = Make("A", "HostProbe");
  OBJHANDLE b = Make("B", "HostProbe");
  OBJHANDLE c = Make("C", "HostProbe");
  ASSERT_EQ(world.Focus(), a);
  TakeLog();
  EXPECT_EQ(oapiSetFocusObject(b), a);
  EXPECT_EQ(TakeLog(), (Log{"A:Focus 0 B A", "B:Focus 1 B A"}));
  // A null vessel is refused: the focus stays with B and no event is logged, as the log checked at
  // the end shows.
  EXPECT_EQ(oapiSetFocusObject(nullptr), nullptr);
  EXPECT_EQ(world.Focus(), b);

  // Deleting the focus vessel gives the focus to the named one, else the first.
  ASSERT_TRUE(oapiDeleteVessel(b, c));
  EXPECT_EQ(world.Focus(), c);
  ASSERT_TRUE(oapiDeleteVessel(c));
  EXPECT_EQ(world.Focus(), a);
  // The new focus vessel is told before the old one exits. B gets no "Focus 0", and the old name
  // is blank because the vessel that had the focus is being deleted.
  EXPECT_EQ(TakeLog(), (Log{"C:Focus 1 C ", "B:Exit", "A:Focus 1 A ", "C:Exit"}));
}

TEST_F(LifecycleTest, CreationRefusesUnknownClassesAndTakenNames) {
  OBJHANDLE a = Make("A", "Visitor");
  VESSELSTATUS vs;
  Iface(a)->GetStatus(vs);
  // The name B is free and the class Visitor exists, so each of these calls has a single reason to
  // fail.
  EXPECT_EQ(oapiCreateVessel("B", "NoSuchClass", vs), nullptr);
  EXPECT_EQ(oapiCreateVessel("A", "Visitor", vs), nullptr);
  EXPECT_EQ(oapiCreateVessel(nullptr, "Visitor", vs), nullptr);
  std::string error;
  EXPECT_EQ(world.CreateVesselFromLines("B", "NoSuchClass", {}, &error), nullptr);
  EXPECT_NE(error.find("NoSuchClass"), std::string::npos) << error;
  EXPECT_EQ(world.Vessels().size(), 1u);
}

TEST_F(LifecycleTest, ModulesAreLoadedOncePerProcessAndKeptAcrossClear) {
  Make("A", "Visitor");
  Make("B", "Visitor");
  // Modules stay loaded for the whole process, so this list may hold some from earlier tests;
  // hence the check for non-empty and not for a size.
  const std::vector<HINSTANCE> first = world.InitLibCalls();
  ASSERT_FALSE(first.empty());
  world.Clear();
  EXPECT_TRUE(world.Vessels().empty());
  Make("C", "Visitor");
  const std::vector<HINSTANCE> later = world.InitLibCalls();
  EXPECT_EQ(later, first);
  std::vector<HINSTANCE> sorted = later;
  // Sorting a copy puts equal handles side by side for adjacent_find and leaves the call order in
  // `later` alone.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
      << "one InitLib per module";
  EXPECT_EQ(std::count(sorted.begin(), sorted.end(), nullptr), 0);
}

TEST_F(LifecycleTest, VesselCallsCountAgainstTheVesselAndHostCallsOnlyInsideCallbacks) {
  OBJHANDLE a = Make("A", "Visitor");
  world.ResetCalls();
  Iface(a)->GetName();
  Iface(a)->GetName();
  oapiGetVesselCount();
  EXPECT_EQ(world.Calls(a)[sim::HostCall::GetName], 2u);
  // The total is 2, not 3: oapiGetVesselCount was called from the test, outside any callback, so
  // there is no vessel to count it against.
  EXPECT_EQ(world.Calls(a).Total(), 2u);
  world.ResetCalls();
  EXPECT_EQ(world.Calls(a).Total(), 0u);
}

}  // namespace
