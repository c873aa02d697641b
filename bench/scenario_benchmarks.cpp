// What the operator and the scenario files make the base do: a HUD draw,
// each key, an EVA and its arrival, an eject, a save and a load of a full
// roster. Where a benchmark has to undo what it measured (the member who
// left comes back in), only the measured part is timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_world.h"

namespace qorbench {
namespace {

using Clock = std::chrono::steady_clock;

// Where Airlock1 puts a member who walks out, inside its box.
const VECTOR3 kAirlock1Eva = {-73.89719, -19.971, 620.3109};
// Anywhere outside every crew airlock.
const VECTOR3 kOutside = {0, -19.971, 3000};

bool Fail(benchmark::State& state, const std::string& why) {
  state.SkipWithError(why.c_str());
  return false;
}

// Loads `scenario` for the benchmark `tag` unless that benchmark has it
// already; `loaded` says whether it came fresh.
bool Load(benchmark::State& state, const std::string& scenario, const std::string& tag,
          bool* loaded) {
  std::string error;
  if (!Bench::Get().Open(&error) || !Bench::Get().Scenario(scenario, tag, loaded, &error))
    return Fail(state, error);
  return true;
}

double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

// The visitors' scenario with the crew airlock open and its door at rest.
bool EvaWorld(benchmark::State& state) {
  bool loaded = false;
  if (!Load(state, "visitors.scn", "eva", &loaded)) return false;
  if (loaded) {
    OBJHANDLE base = Bench::Get().base();
    Key(OAPI_KEY_A);
    W().StepVessel(base, 5.0);
    W().StepVessel(base, 0.1);
  }
  return true;
}

// The crew vessel that the last EVA or eject made, or null.
OBJHANDLE NewestCrewVessel() {
  const std::vector<OBJHANDLE> vessels = W().Vessels();
  if (vessels.empty() || W().ClassOf(vessels.back()) != "UMmu") return nullptr;
  return vessels.back();
}

// The crew vessel steps once outside every airlock, so that it offers its
// member; then it stands in Airlock1 and the base's next scan takes it in.
void WalkIn(OBJHANDLE base, OBJHANDLE crew, double* arrivalSeconds) {
  W().Place(crew, base, kOutside);
  W().StepVessel(crew, 0.0);
  W().Place(crew, base, kAirlock1Eva);
  const Clock::time_point t = Clock::now();
  W().StepVessel(base, kScanFrame);
  if (arrivalSeconds != nullptr) *arrivalSeconds = Seconds(t);
}

// The base makes a crew vessel with `key`; it walks back in.
enum class Timed { Leave, Arrive };

void LeaveAndReturn(benchmark::State& state, DWORD key, Timed timed) {
  if (!EvaWorld(state)) return;
  OBJHANDLE base = Bench::Get().base();
  for (auto _ : state) {
    const Clock::time_point t = Clock::now();
    Key(key);
    const double leave = Seconds(t);
    OBJHANDLE crew = NewestCrewVessel();
    if (crew == nullptr) {
      Fail(state, "no crew vessel left the base");
      return;
    }
    double arrive = 0;
    WalkIn(base, crew, &arrive);
    if (W().IsVessel(crew)) {
      Fail(state, "the member did not come back in");
      return;
    }
    state.SetIterationTime(timed == Timed::Leave ? leave : arrive);
  }
}

void Eva(benchmark::State& state) { LeaveAndReturn(state, OAPI_KEY_E, Timed::Leave); }
void Arrival(benchmark::State& state) { LeaveAndReturn(state, OAPI_KEY_E, Timed::Arrive); }
void Eject(benchmark::State& state) { LeaveAndReturn(state, OAPI_KEY_ESCAPE, Timed::Leave); }

// K holds Shuttle1 on pad 1 and, two pads on, Shuttle3 on pad 3; pad 1 is
// selected again at the end.
void HoldShuttles() {
  for (DWORD key :
       {OAPI_KEY_K, OAPI_KEY_W, OAPI_KEY_W, OAPI_KEY_K, OAPI_KEY_W, OAPI_KEY_W, OAPI_KEY_W})
    Key(key);
}

void Hud(benchmark::State& state) {
  bool loaded = false;
  if (!Load(state, "visitors.scn", "hud", &loaded)) return;
  if (loaded) HoldShuttles();
  OBJHANDLE base = Bench::Get().base();
  const sim::HudFont font;
  const std::vector<sim::HudText> texts = W().DrawHud(base, font);
  if (texts.size() != 14 || texts[5].text != "Shuttle1" || texts[9].text != "Shuttle3") {
    Fail(state, "the HUD does not show the two shuttles on their pads");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(W().DrawHud(base, font));
}

struct KeyCase {
  const char* name;
  DWORD code;
};

// Every key whose press leaves the base able to take the same key again.
const KeyCase kKeys[] = {
    {"1", OAPI_KEY_1}, {"2", OAPI_KEY_2}, {"9", OAPI_KEY_9}, {"0", OAPI_KEY_0}, {"W", OAPI_KEY_W},
    {"O", OAPI_KEY_O}, {"A", OAPI_KEY_A}, {"S", OAPI_KEY_S}, {"D", OAPI_KEY_D}, {"G", OAPI_KEY_G},
    {"K", OAPI_KEY_K}, {"C", OAPI_KEY_C}, {"V", OAPI_KEY_V}, {"N", OAPI_KEY_N},
};

void PressKey(benchmark::State& state, size_t which) {
  const KeyCase& k = kKeys[which];
  bool loaded = false;
  if (!Load(state, "visitors.scn", std::string("key ") + k.name, &loaded)) return;
  if (loaded && k.code == OAPI_KEY_G) {
    // G acts only over a fully open hatch.
    Key(OAPI_KEY_O);
    W().StepVessel(Bench::Get().base(), 5.0);
    W().StepVessel(Bench::Get().base(), 0.1);
  }
  for (auto _ : state) Key(k.code);
}

// J releases Shuttle1 from pad 1; K (not timed) takes it back.
void ReleaseKey(benchmark::State& state) {
  bool loaded = false;
  if (!Load(state, "visitors.scn", "key J", &loaded)) return;
  if (loaded) HoldShuttles();
  OBJHANDLE base = Bench::Get().base();
  OBJHANDLE ship = W().VesselByName("Shuttle1");
  sim::AttachmentView pad;
  for (auto _ : state) {
    const Clock::time_point t = Clock::now();
    Key(OAPI_KEY_J);
    const double release = Seconds(t);
    Key(OAPI_KEY_K);
    if (!W().FindAttachment(base, "1", &pad) || pad.attached != ship) {
      Fail(state, "Shuttle1 is not back on pad 1");
      return;
    }
    state.SetIterationTime(release);
  }
}

std::string SavedFile() {
  return (std::filesystem::path(Bench::Get().folder()) / "saved.scn").string();
}

// The base alone with its full roster (both of its seats taken).
void Save(benchmark::State& state) {
  bool loaded = false;
  if (!Load(state, "base.scn", "save", &loaded)) return;
  std::string error;
  for (auto _ : state) {
    if (!W().SaveScenario(SavedFile(), &error)) {
      Fail(state, error);
      return;
    }
  }
}

// Each load makes a new base, and a base takes one of the 100 records of the
// module-wide crew link table for good: the load runs a fixed number of
// times, after everything else.
constexpr int kLoads = 40;

void LoadSaved(benchmark::State& state) {
  std::string error;
  if (!Bench::Get().Open(&error)) {
    Fail(state, error);
    return;
  }
  if (Bench::Get().basesMade() + kLoads + 1 > 100) {
    Fail(state, "the crew link table would run out");
    return;
  }
  // The file the save benchmark writes, unless it did not run.
  bool loaded = false;
  if (!std::filesystem::exists(SavedFile()) &&
      (!Bench::Get().Scenario("base.scn", "save", &loaded, &error) ||
       !W().SaveScenario(SavedFile(), &error))) {
    Fail(state, error);
    return;
  }
  for (auto _ : state) {
    if (!W().LoadScenario(SavedFile(), &error)) {
      Fail(state, error);
      return;
    }
  }
  // The last base loaded holds its crew again.
  OBJHANDLE base = W().VesselByName("Base1");
  W().SetFocus(base);
  Key(OAPI_KEY_S);
  W().StepVessel(base, 0.0);
  if (std::strncmp(W().DebugLine(), "2 souls aboard ship Base1", 25) != 0)
    Fail(state, std::string("the loaded base says: ") + W().DebugLine());
}

void Register() {
  benchmark::RegisterBenchmark("Hud", Hud)->Unit(benchmark::kNanosecond);
  for (size_t i = 0; i < sizeof kKeys / sizeof kKeys[0]; ++i) {
    benchmark::RegisterBenchmark((std::string("Key/") + kKeys[i].name).c_str(), PressKey, i)
        ->Unit(benchmark::kNanosecond);
  }
  benchmark::RegisterBenchmark("Key/J", ReleaseKey)->UseManualTime()->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("Key/E", Eva)->UseManualTime()->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Key/Esc", Eject)->UseManualTime()->Unit(benchmark::kMicrosecond);
  // Each arrival needs an EVA first, which takes far longer than the arrival
  // itself: a fixed count keeps the run short.
  benchmark::RegisterBenchmark("Arrival", Arrival)
      ->UseManualTime()
      ->Iterations(2000)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Save/FullRoster", Save)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Load/FullRoster", LoadSaved)
      ->Iterations(kLoads)
      ->Repetitions(1)
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace

void RegisterScenarioBenchmarks() { Register(); }

}  // namespace qorbench
