// The base's per-frame step in each frame kind and world size, the floors it
// is held against, and the attach search. Every benchmark first checks, by
// the host's call counts, that its world really is in the frame kind it
// names; a world that is not is reported as an error instead of a figure.
// (A host built without counting runs the same worlds unchecked.)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_world.h"

namespace qorbench {
namespace {

using sim::HostCall;

bool Fail(benchmark::State& state, const std::string& why) {
  state.SkipWithError(why.c_str());
  return false;
}

// Whether the host's call counts show a world not in the state a benchmark
// names. A host built without counting cannot tell: its worlds are the same
// as those the counting host has checked.
bool Wrong(bool seen) { return W().Counting() && seen; }

bool Ready(benchmark::State& state, int n, Kind kind, bool crew = false) {
  std::string error;
  if (!Bench::Get().Open(&error) || !Bench::Get().World(n, kind, &error, crew))
    return Fail(state, error);
  return true;
}

// The shortest iteration of a benchmark, as the counter best_ns: what the
// work takes when nothing else on the machine gets in its way, for comparing
// the same work in worlds of different sizes.
class Best {
 public:
  using Clock = std::chrono::steady_clock;
  explicit Best(benchmark::State& state) : state_(state) {}
  ~Best() {
    if (best_ > 0) state_.counters["best_ns"] = best_ * 1e9;
  }
  void Take(Clock::time_point from) {
    const double s = std::chrono::duration<double>(Clock::now() - from).count();
    if (best_ < 0 || s < best_) best_ = s;
  }

 private:
  benchmark::State& state_;
  double best_ = -1;
};

// Vessels the scans walk: the n of the world and the measuring vessel.
uint64_t Walked(int n) { return static_cast<uint64_t>(n) + 1; }

void FrameRest(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!Ready(state, n, Kind::Rest)) return;
  Bench& b = Bench::Get();
  const sim::CallCounts c = b.StepCalls(b.base(), kFrame);
  if (Wrong(c[HostCall::SetAnimation] != 0 || c[HostCall::oapiGetVesselCount] != 0)) {
    Fail(state, "the base is not at rest");
    return;
  }
  for (auto _ : state) W().StepVessel(b.base(), kFrame);
}

void FloorRest(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!Ready(state, n, Kind::Rest)) return;
  Bench& b = Bench::Get();
  b.FloorMode(OAPI_KEY_R);
  const sim::CallCounts base = b.StepCalls(b.base(), kFrame);
  const sim::CallCounts floor = b.StepCalls(b.floor(), kFrame);
  for (int i = 0; i < static_cast<int>(HostCall::Count); ++i) {
    if (Wrong(base.n[i] != floor.n[i])) {
      Fail(state, std::string("the floor differs from the base at rest in ") +
                      sim::HostCallName(static_cast<HostCall>(i)));
      return;
    }
  }
  for (auto _ : state) W().StepVessel(b.floor(), kFrame);
}

void FloorEnumerate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!Ready(state, n, Kind::Rest)) return;
  Bench& b = Bench::Get();
  b.FloorMode(OAPI_KEY_S);
  // The scan's four calls for each vessel but itself, and the count once
  // more at the end of the list.
  const sim::CallCounts c = b.StepCalls(b.floor(), kFrame);
  const uint64_t others = Walked(n) - 1;
  if (Wrong(c[HostCall::oapiGetVesselCount] != Walked(n) + 1 ||
            c[HostCall::oapiGetVesselByIndex] != Walked(n) ||
            c[HostCall::oapiGetVesselInterface] != others || c[HostCall::GetClassNameA] != others ||
            c.Total() != 4 * others + 3)) {
    Fail(state, "the floor does not make the scan's four calls per vessel alone");
    return;
  }
  for (auto _ : state) W().StepVessel(b.floor(), kFrame);
}

void AttachSearch(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!Ready(state, n, Kind::Rest)) return;
  Bench& b = Bench::Get();
  W().ResetCalls();
  Key(OAPI_KEY_K);
  if (Wrong(W().Calls(b.base())[HostCall::oapiGetVesselByIndex] != Walked(n) ||
            W().Calls(b.base())[HostCall::AttachChild] != 0)) {
    Fail(state, "the search did not walk every vessel, or found one in range");
    return;
  }
  Best best(state);
  for (auto _ : state) {
    const Best::Clock::time_point t = Best::Clock::now();
    Key(OAPI_KEY_K);
    best.Take(t);
  }
}

void FrameAirlockNonScan(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!Ready(state, n, Kind::AirlockOpen)) return;
  Bench& b = Bench::Get();
  W().StepVessel(b.base(), kScanFrame);  // a scan: the timer starts again from 0
  const sim::CallCounts c = b.StepCalls(b.base(), kTinyFrame);
  if (Wrong(c[HostCall::oapiGetSimStep] != 1 || c[HostCall::oapiGetVesselCount] != 0 ||
            c[HostCall::SetAnimation] != 0)) {
    Fail(state, "not a quiet frame with the airlock open");
    return;
  }
  for (auto _ : state) W().StepVessel(b.base(), kTinyFrame);
}

// Scan frames of the base, timed one by one: the best of them is the figure.
void TimeScanFrames(benchmark::State& state, Bench& b) {
  Best best(state);
  for (auto _ : state) {
    const Best::Clock::time_point t = Best::Clock::now();
    W().StepVessel(b.base(), kScanFrame);
    best.Take(t);
  }
}

void FrameAirlockScan(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!Ready(state, n, Kind::AirlockOpen)) return;
  Bench& b = Bench::Get();
  const sim::CallCounts c = b.StepCalls(b.base(), kScanFrame);
  if (Wrong(c[HostCall::oapiGetVesselByIndex] != Walked(n) || c[HostCall::SetAnimation] != 0)) {
    Fail(state, "not a scan frame");
    return;
  }
  TimeScanFrames(state, b);
}

// A whole frame of the host with the base's crew airlock open: every
// vessel's steps, the base's scan among them, and the host's own work. Per
// vessel, it should cost the same in a world of any size.
void WholeScanFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!Ready(state, n, Kind::AirlockOpen)) return;
  Best best(state);
  for (auto _ : state) {
    const Best::Clock::time_point t = Best::Clock::now();
    W().Frame(kScanFrame);
    best.Take(t);
  }
}

// The scan in a world whose other vessels are crew vessels outside every
// crew airlock: each goes through every test but the position's last.
void FrameAirlockScanCrew(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!Ready(state, n, Kind::AirlockOpen, true)) return;
  Bench& b = Bench::Get();
  const uint64_t crew = static_cast<uint64_t>(n) - 1;
  const sim::CallCounts c = b.StepCalls(b.base(), kScanFrame);
  if (Wrong(c[HostCall::oapiGetVesselByIndex] != Walked(n) ||
            c[HostCall::oapiGetGlobalPos] != crew + 1 || c[HostCall::oapiDeleteVessel] != 0)) {
    Fail(state, "not a scan past crew vessels outside the airlock");
    return;
  }
  TimeScanFrames(state, b);
}

// Making n vessels in an empty world, as a scenario load does: the host's
// own checks per vessel must not grow with the vessels already made. Crew
// vessels that bring no data point of their own each look for a crew
// airlock they stand in, which must not cost a walk of the world either.
void TimeLoads(benchmark::State& state, bool crew) {
  const int n = static_cast<int>(state.range(0));
  std::string error;
  if (!Bench::Get().Open(&error)) {
    Fail(state, error);
    return;
  }
  Best best(state);
  for (auto _ : state) {
    const Best::Clock::time_point t = Best::Clock::now();
    const bool made = Bench::Get().Load(n, crew, &error);
    best.Take(t);
    if (!made || W().Vessels().size() != static_cast<size_t>(n)) {
      Fail(state, "the vessels were not made: " + error);
      return;
    }
  }
}

void LoadShips(benchmark::State& state) { TimeLoads(state, false); }
void LoadCrew(benchmark::State& state) { TimeLoads(state, true); }

void FrameMoving(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!Ready(state, n, Kind::Moving)) return;
  Bench& b = Bench::Get();
  // Main door 3, airlock doors 5, pad 1's doors 2 and hatch 2; pads 2 to 5
  // wait for their turn.
  const sim::CallCounts c = b.StepCalls(b.base(), kTinyFrame);
  if (Wrong(c[HostCall::SetAnimation] != 12 || c[HostCall::oapiGetVesselCount] != 0)) {
    Fail(state, "not every mechanism that may move is moving (" +
                    std::to_string(c[HostCall::SetAnimation]) + " animations set)");
    return;
  }
  for (auto _ : state) W().StepVessel(b.base(), kTinyFrame);
}

// The base's frame against its floor, in alternating blocks of frames within
// one benchmark, so that both see the same machine at the same time. The
// counters: base_ns and floor_ns per frame over the whole run, and ratio, the
// median of the blocks' ratios, which a busy machine's stray pauses in a few
// blocks do not move.
void Paired(benchmark::State& state, OBJHANDLE floor, double baseDt, double floorDt) {
  using Clock = std::chrono::steady_clock;
  constexpr int kBlock = 64;
  OBJHANDLE base = Bench::Get().base();
  double baseSeconds = 0, floorSeconds = 0;
  std::vector<double> ratios;
  ratios.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    const Clock::time_point t = Clock::now();
    for (int i = 0; i < kBlock; ++i) W().StepVessel(base, baseDt);
    const Clock::time_point mid = Clock::now();
    for (int i = 0; i < kBlock; ++i) W().StepVessel(floor, floorDt);
    const double b = std::chrono::duration<double>(mid - t).count();
    const double f = std::chrono::duration<double>(Clock::now() - mid).count();
    baseSeconds += b;
    floorSeconds += f;
    if (f > 0) ratios.push_back(b / f);
  }
  if (ratios.empty()) return;
  const double frames = static_cast<double>(state.iterations()) * kBlock;
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  state.counters["base_ns"] = baseSeconds / frames * 1e9;
  state.counters["floor_ns"] = floorSeconds / frames * 1e9;
  state.counters["ratio"] = ratios[ratios.size() / 2];
}

void PairRest(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!Ready(state, n, Kind::Rest)) return;
  Bench::Get().FloorMode(OAPI_KEY_R);
  Paired(state, Bench::Get().floor(), kFrame, kFrame);
}

void PairScan(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!Ready(state, n, Kind::AirlockOpen)) return;
  Bench::Get().FloorMode(OAPI_KEY_S);
  Paired(state, Bench::Get().floor(), kScanFrame, kFrame);
}

void PairScanCrew(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!Ready(state, n, Kind::AirlockOpen, true)) return;
  Bench::Get().FloorMode(OAPI_KEY_C);
  Paired(state, Bench::Get().floor(), kScanFrame, kFrame);
}

void Register() {
  struct Entry {
    const char* name;
    void (*fn)(benchmark::State&);
    benchmark::TimeUnit unit;
    bool walks;  // needs vessels to walk besides the base
  };
  // In the order a world passes through its kinds: rest, airlock open, moving.
  const Entry entries[] = {
      {"Frame/Rest", FrameRest, benchmark::kNanosecond, false},
      {"Floor/Rest", FloorRest, benchmark::kNanosecond, false},
      {"Pair/Rest", PairRest, benchmark::kMicrosecond, false},
      {"Floor/Enumerate", FloorEnumerate, benchmark::kNanosecond, false},
      {"Attach", AttachSearch, benchmark::kNanosecond, false},
      {"Frame/AirlockOpen/NonScan", FrameAirlockNonScan, benchmark::kNanosecond, false},
      {"Frame/AirlockOpen/Scan", FrameAirlockScan, benchmark::kNanosecond, false},
      {"World/AirlockOpen/Frame", WholeScanFrame, benchmark::kMicrosecond, true},
      {"Pair/Scan", PairScan, benchmark::kMicrosecond, true},
      {"Frame/Moving", FrameMoving, benchmark::kNanosecond, false},
      {"Frame/AirlockOpen/ScanCrew", FrameAirlockScanCrew, benchmark::kNanosecond, true},
      {"Pair/ScanCrew", PairScanCrew, benchmark::kMicrosecond, true},
  };
  // Grouped by world size, so that each world is built once.
  for (int n : kWorldSizes) {
    for (const Entry& e : entries) {
      if (e.walks && n == 1) continue;
      benchmark::RegisterBenchmark(e.name, e.fn)->Arg(n)->Unit(e.unit);
    }
  }
  for (int n : {1000, 10000}) {
    benchmark::RegisterBenchmark("Load/Ships", LoadShips)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("Load/Crew", LoadCrew)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
  }
}

}  // namespace

void RegisterFrameBenchmarks() { Register(); }

}  // namespace qorbench
