// The module look-up finds only what is already in the process, by file
// name without regard to case, and never loads a module itself.
#include <dlfcn.h>

#include "sound_fixture.h"
#include "win32.h"

using namespace soundtest;

// Checks the look-up against an add-on that is loaded, a library that merely lies in the sandbox
// folder, and a sandbox with no add-on. Names must match whole apart from case, and a null module
// or entry name yields null.
TEST(ModuleLookup, FindsTheLoadedAddonByFileNameInAnyCase) {
  SandboxOptions options;
  options.soundVariant = "full";
  Sandbox box(options);
  HMODULE addon = GetModuleHandleA("OrbiterSound.dll");
  ASSERT_NE(addon, nullptr);
  EXPECT_EQ(static_cast<void*>(addon), sim::World::Get().SoundAddonHandle());
  EXPECT_EQ(GetModuleHandleA("orbitersound.DLL"), addon);
  EXPECT_EQ(GetModuleHandleA("OrbiterSound"), nullptr);
  EXPECT_EQ(GetModuleHandleA("Sound.dll"), nullptr);

  EXPECT_NE(GetProcAddress(addon, "GetVesselSoundID3"), nullptr);
  EXPECT_EQ(GetProcAddress(addon, "NoSuchEntryPoint"), nullptr);
  EXPECT_EQ(GetProcAddress(addon, nullptr), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "GetVesselSoundID3"), nullptr);
}

TEST(ModuleLookup, NeverLoadsAModuleThatIsOnlyOnDisk) {
  SandboxOptions options;
  options.soundVariant = "full";
  Sandbox box(options);
  // A copy of the add-on's own file, so a null result cannot be put down to the file being absent.
  box.WriteFile("Elsewhere.dll", box.ReadFile("OrbiterSound.dll"));
  EXPECT_EQ(GetModuleHandleA("Elsewhere.dll"), nullptr);
  // RTLD_NOLOAD only asks whether the library is already loaded, so null here shows that the
  // look-up above did not bring it in.
  EXPECT_EQ(dlopen(box.Path("Elsewhere.dll").c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr);
}

TEST(ModuleLookup, WithoutTheAddonNothingIsFound) {
  Sandbox box;
  EXPECT_EQ(GetModuleHandleA("OrbiterSound.dll"), nullptr);
  EXPECT_EQ(sim::World::Get().SoundAddonHandle(), nullptr);
}
