// The stand-in host's scenario loader on any text. A text it refuses leaves
// an empty world and a message that names the file; a text it takes runs a
// frame, and the world it then saves loads again into the same vessels.
#include <string>
#include <vector>

#include "fuzz_world.h"

namespace {

struct VesselId {
  std::string name, className;
  bool operator==(const VesselId& o) const { return name == o.name && className == o.className; }
};

std::vector<VesselId> VesselsNow() {
  sim::World& w = sim::World::Get();
  std::vector<VesselId> out;
  for (OBJHANDLE h : w.Vessels()) out.push_back({w.NameOf(h), w.ClassOf(h)});
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpWorld({"QOR", "UMmu", "Visitor"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sim::World& w = sim::World::Get();
  const std::string text(reinterpret_cast<const char*>(data), size);
  fuzz::WriteFile("fuzz.scn", text);
  const std::string path = fuzz::Path("fuzz.scn");
  std::string error;
  if (!w.LoadScenario(path, &error)) {
    FUZZ_CHECK(w.Vessels().empty(), error);
    FUZZ_CHECK(error.compare(0, path.size() + 1, path + ":") == 0, error);
    return 0;
  }
  w.Frame(0.02);
  const std::vector<VesselId> loaded = VesselsNow();
  const std::string saved = fuzz::Path("saved.scn");
  FUZZ_CHECK(w.SaveScenario(saved, &error), error);
  FUZZ_CHECK(w.LoadScenario(saved, &error), error + "\n--- loaded from:\n" + text);
  FUZZ_CHECK(VesselsNow() == loaded,
             "the saved world has other vessels\n--- loaded from:\n" + text);
  w.Frame(0.02);
  w.Clear();
  return 0;
}
