// What the budget tests share: a sandboxed world, the host calls of one frame,
// key or HUD draw summed over every vessel (a base's calls on another vessel's
// interface count against that vessel), and the worlds they run in.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hostapi.h"
#include "make_vessel.h"
#include "sandbox.h"
#include "world.h"

namespace perftest {

using sim::HostCall;
using Expected = std::map<HostCall, uint64_t>;

inline sim::World& W() { return sim::World::Get(); }

// One member aboard and one seat free: the base then scans for arrivals
// while its crew airlock is open.
constexpr const char* kOneMember = "UMMUCREW Capt-Jory_Penmark-41-65-74";

inline sim::CallCounts Sum(const std::vector<OBJHANDLE>& vessels) {
  sim::CallCounts sum;
  for (OBJHANDLE v : vessels) {
    const sim::CallCounts& c = W().Calls(v);
    for (int i = 0; i < static_cast<int>(HostCall::Count); ++i) sum.n[i] += c.n[i];
  }
  return sum;
}

template <class Action>
sim::CallCounts CallsOf(Action action) {
  const std::vector<OBJHANDLE> vessels = W().Vessels();
  W().ResetCalls();
  action();
  return Sum(vessels);
}

inline sim::CallCounts FrameCalls(double dt) {
  return CallsOf([dt] { W().Frame(dt); });
}

// Every kind of call as expected (a kind not named: none); the differences
// in words, or "".
inline std::string Differences(const sim::CallCounts& actual, const Expected& expected) {
  std::string out;
  for (int i = 0; i < static_cast<int>(HostCall::Count); ++i) {
    const HostCall c = static_cast<HostCall>(i);
    auto it = expected.find(c);
    const uint64_t want = it == expected.end() ? 0 : it->second;
    if (actual[c] != want) {
      out += std::string(sim::HostCallName(c)) + ": " + std::to_string(actual[c]) + " calls, " +
             std::to_string(want) + " expected; ";
    }
  }
  return out;
}

inline Expected Plus(Expected a, const Expected& b) {
  for (const auto& kv : b) a[kv.first] += kv.second;
  return a;
}

// The calls of the base's step at rest: the crash check reads the ground
// contact and, on the ground, the horizon airspeed; the message line goes to
// the debug line while the base has the focus; the five pad points move.
inline Expected AtRest(bool focus, bool ground) {
  Expected e = {{HostCall::GroundContact, 1},
                {HostCall::GetHandle, 1},
                {HostCall::oapiGetFocusObject, 1},
                {HostCall::SetAttachmentParams, 5}};
  if (ground) e[HostCall::GetHorizonAirspeedVector] = 1;
  if (focus) e[HostCall::oapiDebugString] = 1;
  return e;
}

class PerfTest : public testing::Test {
 protected:
  void SetUp() override { box_ = std::make_unique<Sandbox>(Options()); }
  void TearDown() override { box_.reset(); }
  virtual SandboxOptions Options() const { return SandboxOptions(); }

  // The base first, as every other vessel is placed by it.
  OBJHANDLE MakeBase(const std::vector<std::string>& lines = {}) {
    base_ = MakeVessel("Dunehold", "QOR", lines);
    W().SetFocus(base_);
    return base_;
  }

  // Ships far from every pad and airlock (the host puts a vessel without a
  // position 2 km and more from the first one), each with `points` points by
  // which it could hang on a pad.
  void AddShips(int n, int points) {
    for (int k = 0; k < n; ++k) {
      std::vector<std::string> lines;
      for (int p = 0; p < points; ++p)
        lines.push_back("ATTACH APR" + std::to_string(p) + " 0 -2 0");
      MakeVessel("Ship" + std::to_string(ships_++), "Visitor", lines);
    }
  }

  // Crew vessels standing far outside every crew airlock, offering their
  // member (the crew data point) from the start.
  void AddCrewOutside(int n) {
    for (int k = 0; k < n; ++k)
      MakeVessel("UMmu_Sec-Walker_" + std::to_string(crew_++), "UMmu", {"DATAPOINT 30 70 80"});
  }

  int Key(DWORD key) { return W().KeyDown(key, nullptr); }

  // Opens the crew airlock of Airlock1 and lets its door come to rest. The
  // long frame scans, so the scan timer stands at 0.1 s afterwards.
  void OpenAirlock() {
    Key(OAPI_KEY_A);
    W().Frame(5.0);
    W().Frame(0.1);
  }

  std::unique_ptr<Sandbox> box_;
  OBJHANDLE base_ = nullptr;
  int ships_ = 0;
  int crew_ = 0;
};

}  // namespace perftest
