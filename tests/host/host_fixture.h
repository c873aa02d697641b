// A sandboxed world for the host's own tests, with helpers to make vessels
// from scenario lines and to read the HostProbe log.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "make_vessel.h"
#include "sandbox.h"
#include "world.h"

class HostTest : public ::testing::Test {
 protected:
  OBJHANDLE Make(const std::string& name, const std::string& className,
                 const std::vector<std::string>& lines = {}) {
    OBJHANDLE h = MakeVessel(name, className, lines);
    if (h != nullptr && className == "HostProbe" && takeLog_ == nullptr) FindProbeLog(h);
    return h;
  }

  // Loads scenario text written to a file of the sandbox; the path is returned in *path.
  bool Load(const std::string& text, std::string* error, std::string* path = nullptr) {
    sandbox.WriteFile("Scenarios/test.scn", text);
    if (path) *path = sandbox.Path("Scenarios/test.scn");
    const bool ok = world.LoadScenario(sandbox.Path("Scenarios/test.scn"), error);
    if (ok && takeLog_ == nullptr) {
      for (OBJHANDLE h : world.Vessels()) {
        if (world.ClassOf(h) == "HostProbe") FindProbeLog(h);
      }
    }
    return ok;
  }

  // The probe's log since the last call, one "NAME:Event" per entry.
  std::vector<std::string> TakeLog() {
    std::vector<std::string> out;
    if (takeLog_ == nullptr) {
      ADD_FAILURE() << "no HostProbe vessel was made";
      return out;
    }
    std::string text = takeLog_();
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
      out.push_back(text.substr(start, end - start));
    }
    return out;
  }

  VESSEL* Iface(OBJHANDLE h) { return world.InterfaceOf(h); }

  Sandbox sandbox;
  sim::World& world = sim::World::Get();

 private:
  // The probe module exports its log; find it through the module that holds
  // the vessel's class, which the host loaded privately.
  void FindProbeLog(OBJHANDLE h) {
    VESSEL* iface = world.InterfaceOf(h);
    if (iface == nullptr) return;
    // The table of callbacks heads the VESSEL2 object, before its VESSEL part.
    VESSEL2* callbacks = static_cast<VESSEL2*>(iface);
    Dl_info info{};
    if (dladdr(*reinterpret_cast<void**>(callbacks), &info) == 0) return;
    void* module = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (module == nullptr) return;
    takeLog_ = reinterpret_cast<const char* (*)()>(dlsym(module, "ProbeTakeLog"));
    dlclose(module);
  }

  const char* (*takeLog_)() = nullptr;
};

inline void ExpectNear(const VECTOR3& got, const VECTOR3& want, double tol = 1e-9) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}
