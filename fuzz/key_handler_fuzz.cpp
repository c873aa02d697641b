// The key handler fed arbitrary sequences of keys and frame lengths (zero and
// very long ones among them) on a base with visitors on and near its pads,
// two ships docked at its ports (one taking crew, one closed), crew aboard and
// crew vessels outside, with crew walking into the airlock, ground contact and
// sink rates and focus changes in between. After every event, as the host
// sees it: every animation state in [0, 1], exactly one pad beacon lit, the
// debug line not written past its end, the empty mass the empty base plus the
// crew aboard; and from the base object the host holds: every mechanism state
// one of the four and every position in [0, 1], the crew count at most the
// seat count at most 100, and the message line terminated within its 1000
// characters.
//
// Input: events, each an op byte and its argument. op % 8: 0-2 key down
// (next byte picks one of the base's keys; 0x80 holds Ctrl), 3 any key code
// pressed and released, 4-5 a frame (next byte picks its length), 6 a crew
// vessel walks into the airlock (0x10) or out, 7 focus (0x10: the base if
// 0x20, else the vessel of the next byte) or ground contact (0x20) with the
// sink rate of the next byte.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_world.h"
#include "module/qor.h"

using namespace qor;  // NOLINT: the module under test

namespace {

constexpr double kEmptyBase = 1.5e12;

const DWORD kKeys[] = {
    OAPI_KEY_ESCAPE, OAPI_KEY_1, OAPI_KEY_2, OAPI_KEY_9, OAPI_KEY_0, OAPI_KEY_W,
    OAPI_KEY_E,      OAPI_KEY_O, OAPI_KEY_A, OAPI_KEY_S, OAPI_KEY_D, OAPI_KEY_G,
    OAPI_KEY_J,      OAPI_KEY_K, OAPI_KEY_C, OAPI_KEY_V, OAPI_KEY_N,
};
const double kFrameLengths[] = {0,   1e-9, 1e-3, 0.02, 0.1, 0.25, 0.2501, 0.5,
                                1.0, 4.0,  5.0,  10.0, 1e3, 1e6,  1e12};
const double kSinkRates[] = {0, -2.99, -3.0, -3.01, -100};

struct Scene {
  OBJHANDLE base = nullptr;
  OBJHANDLE others[6] = {};
};

Scene Build() {
  sim::World& w = sim::World::Get();
  w.Clear();
  Scene s;
  s.base = fuzz::Make("Base1", "QOR", {"STATUS Landed"});
  FUZZ_CHECK(s.base != nullptr, "base");
  w.AddDock(s.base, _V(0, 60, 0), _V(0, 1, 0), _V(1, 0, 0));
  w.AddDock(s.base, _V(0, 70, 0), _V(0, 1, 0), _V(1, 0, 0));
  // Visitors: one on pad 1 with a point the pads take, one near pad 3 with a
  // point they refuse, one near pad 2 that takes the pad once it is selected.
  struct Visit {
    const char* name;
    const char* point;
    VECTOR3 at;
  } visits[] = {{"Shuttle1", "ATTACH APR1 0 -2 0", {-11.08, -19.143, 578.06}},
                {"Shuttle3", "ATTACH XYZ 0 -2 0", {-678.7, -19.143, -280.51}},
                {"Shuttle2", "ATTACH VAP2 0 -2 0", {-683.81, -19.143, 69.81}}};
  for (int i = 0; i < 3; ++i) {
    s.others[i] = fuzz::Make(visits[i].name, "Visitor", {"STATUS Landed", visits[i].point});
    FUZZ_CHECK(s.others[i] != nullptr, visits[i].name);
    w.Place(s.others[i], s.base, visits[i].at);
  }
  // Docked at port 0 a ship with an open crew airlock and seats; at port 1 one
  // whose crew airlock is closed.
  const char* locks[] = {"CREWLOCK 1 -2 2 -1 1 3 5 4", "CREWLOCK 0 -2 2 -1 1 3 5 4"};
  for (int i = 0; i < 2; ++i) {
    const std::string name = "Dock" + std::to_string(i);
    s.others[3 + i] = fuzz::Make(name, "Visitor", {"STATUS Landed", locks[i], "DOCK 0 0 0"});
    FUZZ_CHECK(s.others[3 + i] != nullptr, name);
    std::string error;
    FUZZ_CHECK(w.Dock(s.base, i, s.others[3 + i], 0, &error), error);
  }
  s.others[5] =
      fuzz::Make("UMmu_Sci-Ivo_Brannock", "UMmu", {"STATUS Landed", "DATAPOINT 45 70 45"});
  FUZZ_CHECK(s.others[5] != nullptr, "crew vessel");
  w.Place(s.others[5], s.base, _V(0, -19.971, 700));
  w.SetFocus(s.base);
  w.CreateVisual(s.base);
  return s;
}

void Check(const Scene& s, const std::string& events) {
  sim::World& w = sim::World::Get();
  FUZZ_CHECK(w.IsVessel(s.base), events);
  const QOR* q = static_cast<const QOR*>(w.InterfaceOf(s.base));
  FUZZ_CHECK(w.AnimationCount(s.base) == layout::kAnimationCount, events);
  for (int i = 0; i < layout::kAnimationCount; ++i) {
    const double a = w.AnimationState(s.base, i);
    FUZZ_CHECK(a >= 0.0 && a <= 1.0, events + " animation " + std::to_string(i));
  }
  for (int i = 0; i < kMechanismCount; ++i) {
    const Mechanism m = static_cast<Mechanism>(i);
    const int state = static_cast<int>(q->ItsMechanisms().State(m));
    FUZZ_CHECK(state >= 0 && state <= 3, events + " mechanism " + std::to_string(i));
    const double p = q->ItsMechanisms().Position(m);
    FUZZ_CHECK(p >= 0.0 && p <= 1.0, events + " position " + std::to_string(i));
  }
  const std::vector<const BEACONLIGHTSPEC*> beacons = w.Beacons(s.base);
  FUZZ_CHECK(beacons.size() == static_cast<size_t>(Pads::kBeaconCount), events);
  int lit = 0;
  for (int i = 0; i < Pads::kCount; ++i) lit += beacons[i]->active ? 1 : 0;
  FUZZ_CHECK(lit == 1, events);
  FUZZ_CHECK(!beacons[5]->active && !beacons[6]->active, events);

  const CrewManager& crew = q->ItsCrew();
  FUZZ_CHECK(crew.Ready(), events);
  FUZZ_CHECK(crew.MemberCount() >= 0 && crew.MemberCount() <= crew.SeatCount(), events);
  FUZZ_CHECK(crew.SeatCount() <= kMaxCrew, events);
  double aboard = 0;
  for (int i = 0; i < crew.MemberCount(); ++i) aboard += crew.Slot(i)->weight;
  FUZZ_CHECK(std::fabs(w.EmptyMass(s.base) - (kEmptyBase + aboard)) <= 1e-6, events);

  FUZZ_CHECK(std::memchr(q->ItsMessage().Text(), '\0', MessageLine::kSize) != nullptr, events);
  FUZZ_CHECK(w.DebugLineIntact(), events);
}

// A crew vessel walks into the base's crew airlock, or out of it.
void Walk(const Scene& s, bool in) {
  sim::World& w = sim::World::Get();
  sim::AttachmentView lock;
  if (!w.FindAttachment(s.base, "UMmu", &lock)) return;
  const VECTOR3 centre = {(lock.pos.x + lock.pos.y) / 2, (lock.pos.z + lock.dir.x) / 2,
                          (lock.dir.y + lock.dir.z) / 2};
  for (OBJHANDLE h : w.Vessels()) {
    if (w.ClassOf(h) != "UMmu" || w.NameOf(h).compare(0, 5, "UMmuT") == 0) continue;
    w.Place(h, s.base, in ? centre : _V(centre.x + 300, centre.y, centre.z));
    return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpWorld({"QOR", "UMmu", "Visitor"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sim::World& w = sim::World::Get();
  const Scene s = Build();
  Check(s, "set-up");
  fuzz::Input in(data, size);
  std::string events;
  while (!in.Empty()) {
    const uint8_t op = in.Byte();
    char kstate[256] = {};
    switch (op % 8) {
      case 0:
      case 1:
      case 2: {
        const DWORD key = in.Pick(kKeys);
        if (op & 0x80) kstate[OAPI_KEY_LCONTROL] = static_cast<char>(0x80);
        w.KeyDown(key, kstate);
        events += " down " + std::to_string(key);
        break;
      }
      case 3: {
        const DWORD key = in.Byte();  // any code at all
        w.KeyDown(key, nullptr);
        w.KeyUp(key, nullptr);
        events += " press " + std::to_string(key);
        break;
      }
      case 4:
      case 5: {
        const double dt = in.Pick(kFrameLengths);
        w.Frame(dt);
        events += " frame " + std::to_string(dt);
        break;
      }
      case 6:
        Walk(s, (op & 0x10) != 0);
        events += (op & 0x10) ? " walk in" : " walk out";
        break;
      case 7:
        if (op & 0x10) {
          w.SetFocus((op & 0x20) ? s.base : s.others[in.Byte() % 6]);
          events += " focus";
        } else {
          const bool contact = (op & 0x20) != 0;
          const double vy = in.Pick(kSinkRates);
          w.SetGroundContact(s.base, contact);
          w.SetHorizonAirspeed(s.base, _V(0, vy, 0));
          events += " ground " + std::to_string(contact) + " " + std::to_string(vy);
        }
        break;
    }
    Check(s, events);
  }
  return 0;
}
