// The module as the host loads it: its exports, version, load hook and a
// freshly made base.
#include <dlfcn.h>

#include "base_fixture.h"

using namespace basetest;

namespace {

// The module the host loaded for class QOR.
void* LoadedModule(const Sandbox& box) {
  // RTLD_NOLOAD loads nothing: the result is a handle if the module is already in the process, and
  // null otherwise. A successful call still takes a reference, which the tests give back with
  // dlclose at their end.
  return dlopen(box.Path("modules/QOR.dll").c_str(), RTLD_LAZY | RTLD_NOLOAD);
}

TEST_F(BaseTest, ExportsOnlyTheThreeEntryPoints) {
  void* module = LoadedModule(*box_);
  ASSERT_NE(module, nullptr) << "the host keeps QOR loaded";
  for (const char* name : {"ovcInit", "ovcExit", "GetModuleVersion"}) {
    EXPECT_NE(dlsym(module, name), nullptr) << name;
  }
  // dlsym on a handle also searches the libraries the module depends on, so null means that they
  // do not offer these names either.
  for (const char* name : {"DllMain", "ExitModule", "opcDLLExit"}) {
    EXPECT_EQ(dlsym(module, name), nullptr) << name;
  }
  dlclose(module);
}

TEST_F(BaseTest, VersionIsTheDateNumberAndKept) {
  void* module = LoadedModule(*box_);
  ASSERT_NE(module, nullptr);
  auto version = reinterpret_cast<int (*)()>(dlsym(module, "GetModuleVersion"));
  ASSERT_NE(version, nullptr);
  const int first = version();
  char built[] = "Apr 25 2006";
  EXPECT_EQ(first, Date2Int(built));
  // Rules out that both sides above agree only because they came out as zero.
  EXPECT_NE(first, 0);
  EXPECT_EQ(version(), first);
  dlclose(module);
}

TEST_F(BaseTest, LoadHookRegistersTheModuleWithTheHost) {
  void* module = LoadedModule(*box_);
  ASSERT_NE(module, nullptr);
  int calls = 0;
  for (HINSTANCE h : W().InitLibCalls()) {
    // dlopen gives the same handle for the same loaded object, so comparing pointers is enough to
    // find this module.
    if (static_cast<void*>(h) == module) ++calls;
  }
  EXPECT_EQ(calls, 1);
  dlclose(module);
}

TEST_F(BaseTest, ExitWithNothingDoesNothing) {
  void* module = LoadedModule(*box_);
  ASSERT_NE(module, nullptr);
  auto exitBase = reinterpret_cast<void (*)(VESSEL*)>(dlsym(module, "ovcExit"));
  ASSERT_NE(exitBase, nullptr);
  exitBase(nullptr);
  // Key N starts the main door, and one second then moves it by exactly kDoorSpeed.
  Key(OAPI_KEY_N);
  Frame(1);
  EXPECT_EQ(Anim(kMainLeftAnim), kDoorSpeed) << "the base is unharmed";
  dlclose(module);
}

TEST_F(BaseTest, FreshBaseStandsClosedOnPadOneAtViewZero) {
  ASSERT_EQ(W().AnimationCount(base_), 33);
  EXPECT_EQ(Anims(), std::vector<double>(33, 0.0));
  const std::vector<sim::HudText> hud = W().DrawHud(base_, sim::HudFont());
  ASSERT_GE(hud.size(), 3u);
  EXPECT_EQ(hud[0].text, "CAMERA: 0");
  EXPECT_EQ(hud[2].text, "Landing Pad Selected: 1");
  // Nothing moves by itself.
  W().ResetCalls();
  Frame(10);
  // Counts the calls themselves, so writing an unchanged 0.0 would fail too.
  EXPECT_EQ(W().Calls(base_)[sim::HostCall::SetAnimation], 0u);
  EXPECT_EQ(Anims(), std::vector<double>(33, 0.0));
}

}  // namespace
