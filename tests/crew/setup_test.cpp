// The crew of a new base and the greeting the operator sees with it.
#include "crew_fixture.h"

namespace crewtest {
namespace {

const std::string kWelcome =
    "Welcome aboard. UMMU Keys:  E=EVA 1=&2=select member A=close/open airlock ESC=eject S=get "
    "ship info 9/0 switch airlocks";

TEST(CrewSetup, ANewBaseTakesTheFirstTwoDefaultMembersAndGreetsAtEachVisual) {
  Scene s;
  OBJHANDLE base = s.MakeBase("Base1");
  s.w.CreateVisual(base);
  EXPECT_EQ(s.Shown(), kWelcome);
  EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(2, "Base1"));
  EXPECT_EQ(s.Press(OAPI_KEY_2),
            "Slot 0 Capt \"Jory Penmark\" aged 41 Selected for EVA or Transfer, please press \"E\" "
            "to EVA \"ESC\" to eject");
  EXPECT_EQ(s.Press(OAPI_KEY_1),
            "Slot 1  Eng \"Bram Oakhill\" aged 27 Selected for EVA or Transfer, please press \"E\" "
            "to EVA \"ESC\" to eject");
  // The greeting comes back over newer messages with each new visual.
  s.w.CreateVisual(base);
  EXPECT_EQ(s.Shown(), kWelcome);
  // Airlock1, closed, both seats taken.
  sim::AttachmentView a = s.CrewAirlock(base);
  ExpectNear(a.pos, _V(-76, -71, -23), 0, "Airlock1 pos");
  ExpectNear(a.dir, _V(2, 617, 624), 0, "Airlock1 dir");
  ExpectNear(a.rot, _V(0, 0, 0), 0, "door, reserve, free seats");
}

TEST(CrewSetup, WithoutTheCrewAddonTheBaseHasNoCrewAndSaysSo) {
  SandboxOptions options;
  options.crewAddon = false;
  Scene s(options);
  OBJHANDLE base = s.MakeBase("Base1");
  s.w.CreateVisual(base);
  EXPECT_EQ(s.Shown(), std::string("This addon require UMMU addon wich is not installed or "
                                   "outdated. See ") +
                           kWebAddress + " to install it");
  EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(0, "Base1"));
  sim::AttachmentView a;
  EXPECT_FALSE(s.w.FindAttachment(base, "UMmu", &a));
  EXPECT_EQ(s.Press(OAPI_KEY_E), MiscError());
}

TEST(CrewSetup, AMissingVersionFileChangesNothing) {
  Scene s;
  s.sb.Remove("meshes/UMmu/ver.dtf");
  OBJHANDLE base = s.MakeBase("Base1");
  s.w.CreateVisual(base);
  EXPECT_EQ(s.Shown(), kWelcome);
  EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(2, "Base1"));
}

// Mended: once the module-wide crew link table is used up, a further base
// gets no crew instead of sharing the last base's record. Uses up the table,
// so it runs in a process of its own.
TEST(CrewSetup, TheBaseAfterTheHundredthGetsNoCrewAndLeavesTheOthersAlone) {
  InFreshProcess([] {
    Scene s;
    std::vector<OBJHANDLE> bases;
    for (int i = 1; i <= 100; ++i) bases.push_back(s.MakeBase("Base" + std::to_string(i)));
    OBJHANDLE hundredth = bases.back();
    s.w.SetFocus(hundredth);
    s.Press(OAPI_KEY_A);
    const sim::AttachmentView before = s.CrewAirlock(hundredth);
    ASSERT_EQ(before.rot.x, 1);

    OBJHANDLE late = s.MakeBase("Base101");
    s.w.CreateVisual(late);
    EXPECT_EQ(s.Shown(), MiscError());
    EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(0, "Base101"));
    sim::AttachmentView none;
    EXPECT_FALSE(s.w.FindAttachment(late, "UMmu", &none));
    s.Press(OAPI_KEY_A);
    s.Press(OAPI_KEY_9);
    s.Press(OAPI_KEY_E);

    const sim::AttachmentView after = s.CrewAirlock(hundredth);
    ExpectNear(after.pos, before.pos, 0, "box pos");
    ExpectNear(after.dir, before.dir, 0, "box dir");
    ExpectNear(after.rot, before.rot, 0, "door, reserve, seats");
    s.w.SetFocus(hundredth);
    EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(2, "Base100"));
    s.w.CreateVisual(hundredth);
    EXPECT_NE(s.Shown(), MiscError());
  });
}

}  // namespace
}  // namespace crewtest
