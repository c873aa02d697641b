// The host with the real base module: a visitor held on a pad stays on the
// pad's point, through a save and a load, and the base's HUD runs the host's.
#include "host_fixture.h"

namespace {

class BaseModuleTest : public HostTest {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(world.LoadScenario(sandbox.Path("scenarios/visitors.scn"), &error)) << error;
    base = world.VesselByName("Base1");
    shuttle = world.VesselByName("Shuttle1");
    ASSERT_NE(base, nullptr);
    ASSERT_NE(shuttle, nullptr);
    ASSERT_EQ(world.ClassOf(base), "QOR");
  }

  void ExpectOnPad() {
    sim::AttachmentView pad, hook;
    ASSERT_TRUE(world.FindAttachment(base, "1", &pad));
    ASSERT_TRUE(world.FindAttachment(shuttle, "APR1", &hook));
    EXPECT_EQ(pad.attached, shuttle);
    EXPECT_EQ(hook.attached, base);
    VECTOR3 padPoint, hookPoint;
    Iface(base)->Local2Global(pad.pos, padPoint);
    Iface(shuttle)->Local2Global(hook.pos, hookPoint);
    ExpectNear(hookPoint, padPoint, 1e-6);
  }

  OBJHANDLE base = nullptr, shuttle = nullptr;
};

TEST_F(BaseModuleTest, HeldVisitorStaysOnItsPadThroughSaveAndLoad) {
  world.Frame(0.1);
  world.KeyDown(OAPI_KEY_K, nullptr);
  world.Frame(0.1);
  ExpectOnPad();

  std::string error;
  ASSERT_TRUE(world.SaveScenario(sandbox.Path("held.scn"), &error)) << error;
  ASSERT_TRUE(world.LoadScenario(sandbox.Path("held.scn"), &error)) << error;
  base = world.VesselByName("Base1");
  shuttle = world.VesselByName("Shuttle1");
  ExpectOnPad();
}

TEST_F(BaseModuleTest, BaseHudDrawsOverTheHostsOwn) {
  const std::vector<sim::HudText> texts = world.DrawHud(base, sim::HudFont());
  EXPECT_EQ(world.DefaultHudDraws(base), 1);
  EXPECT_FALSE(texts.empty());
}

}  // namespace
