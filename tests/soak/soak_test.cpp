// A long run of a crowded world: 50 bases and 500 crew vessels for 100,000
// frames, with random keys on random bases, EVAs, ejects, transfers between
// docked bases and crew vessels walking into open airlocks, and the whole
// world saved and loaded again every 10,000 frames. Every member stays
// exactly once in one roster or one crew vessel: none lost, none doubled.
// Everything is seen as the host sees it: vessels, masses, attachments,
// saved scenario lines and the exchange file.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "sandbox.h"
#include "world.h"

namespace {

constexpr int kBases = 50;
constexpr int kCrewVessels = 500;
constexpr int kSeatsPerBase = 2;  // what a new base offers
constexpr int kMembers = kBases * kSeatsPerBase + kCrewVessels;
constexpr int kFrames = 100000;
constexpr int kReloadEvery = 10000;
constexpr int kCheckEvery = 1000;
constexpr double kFrame = 0.02;
constexpr double kEmptyBase = 1.5e12;
constexpr double kBaseSpacing = 5000;  // far beyond every pad and airlock
constexpr uint32_t kSeed = 20060425;

sim::World& W() { return sim::World::Get(); }

std::string BaseName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "Base%02d", i + 1);
  return name;
}

VECTOR3 BasePosition(int i) { return {kBaseSpacing * (i % 10), 0, kBaseSpacing * (i / 10)}; }

// Member n (0-based): name, role, and data within every range of the roster.
std::string MemberName(int n) { return "Crew " + std::to_string(n + 1); }
const char* MemberRole(int n) {
  static const char* const kRoles[] = {"", "Capt", "Eng", "Sci", "Doc"};
  return kRoles[n % 5];
}
int MemberAge(int n) { return 20 + n % 60; }
int MemberPulse(int n) { return 55 + n % 50; }
int MemberWeight(int n) { return 45 + n % 70; }

std::string Underscored(std::string s) {
  for (char& c : s) {
    if (c == ' ') c = '_';
  }
  return s;
}

std::string Blanked(std::string s) {
  for (char& c : s) {
    if (c == '_') c = ' ';
  }
  return s;
}

// "UMmu_" + role + "-" + name, blanks as '_': the crew vessel of member n.
std::string CrewVesselName(int n) {
  std::string tail = MemberRole(n);
  if (!tail.empty()) tail += "-";
  return "UMmu_" + Underscored(tail + MemberName(n));
}

// The member a crew vessel name or record name ("UMmu_" + role-name) carries.
std::string MemberOfCrewName(const std::string& crewName) {
  std::string tail = Blanked(crewName.substr(5));
  const size_t dash = tail.find('-');
  return dash == std::string::npos ? tail : tail.substr(dash + 1);
}

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// The world at the start: bases docked in pairs at their port 0 (the port
// that Airlock1 transfers through), each with two members aboard; the crew
// vessels stand on the ground around the bases, clear of every airlock.
std::string StartScenario() {
  std::ostringstream s;
  s << "BEGIN_FOCUS\n  Ship " << BaseName(0) << "\nEND_FOCUS\nBEGIN_SHIPS\n";
  int member = 0;
  for (int i = 0; i < kBases; ++i) {
    const VECTOR3 p = BasePosition(i);
    s << BaseName(i) << ":QOR\n  STATUS Landed\n  RPOS " << p.x << " " << p.y << " " << p.z
      << "\n  DOCK 0 60 0\n";
    if (i % 2 == 0) s << "  DOCKED 0 " << BaseName(i + 1) << " 0\n";
    for (int k = 0; k < kSeatsPerBase; ++k, ++member) {
      s << "  UMMUCREW " << MemberRole(member) << "-" << Underscored(MemberName(member)) << "-"
        << MemberAge(member) << "-" << MemberPulse(member) << "-" << MemberWeight(member) << "\n";
    }
    s << "END\n";
  }
  for (int c = 0; c < kCrewVessels; ++c, ++member) {
    const VECTOR3 p = BasePosition(c % kBases);
    s << CrewVesselName(member) << ":UMmu\n  STATUS Landed\n  RPOS " << p.x + 1200 + c << " 0 "
      << p.z << "\n  DATAPOINT " << MemberAge(member) << " " << MemberPulse(member) << " "
      << MemberWeight(member) << "\nEND\n";
  }
  s << "END_SHIPS\n";
  return s.str();
}

// What a saved scenario says of the crew: each base's members and their
// weights, and the crew vessels by name.
struct SavedWorld {
  std::map<std::string, std::vector<std::string>> rosters;  // base -> members
  std::map<std::string, double> crewWeight;                 // base -> kg aboard
  std::vector<std::string> walkers;                         // "UMmu_..." vessels
  std::vector<std::string> transfers;                       // "UMmuT..." vessels
};

SavedWorld ReadSaved(const std::string& path) {
  SavedWorld saved;
  std::ifstream in(path);
  std::string vessel, cls;
  for (std::string raw; std::getline(in, raw);) {
    const std::string t = Trim(raw);
    if (t == "END") {
      vessel.clear();
      continue;
    }
    if (vessel.empty()) {
      const size_t colon = t.rfind(':');
      if (colon == std::string::npos) continue;
      vessel = t.substr(0, colon);
      cls = t.substr(colon + 1);
      if (cls == "QOR") {
        saved.rosters[vessel];
        saved.crewWeight[vessel] = 0;
      } else if (cls == "UMmu") {
        (vessel.compare(0, 5, "UMmuT") == 0 ? saved.transfers : saved.walkers).push_back(vessel);
      }
      continue;
    }
    if (cls == "QOR" && t.compare(0, 9, "UMMUCREW ") == 0) {
      // role-name-age-pulse-weight
      std::vector<std::string> fields;
      std::stringstream value(t.substr(9));
      for (std::string f; std::getline(value, f, '-');) fields.push_back(f);
      EXPECT_EQ(fields.size(), 5u) << vessel << ": " << t;
      if (fields.size() != 5u) continue;
      saved.rosters[vessel].push_back(Blanked(fields[1]));
      saved.crewWeight[vessel] += std::stoi(fields[4]);
    }
  }
  return saved;
}

// The member name of the pending transfer record, from the exchange file.
std::string PendingTransferMember(const Sandbox& box) {
  const std::string bytes = box.ReadFile("config/UMmutmpT.cfg");
  EXPECT_EQ(bytes.size(), 104u) << "a transfer vessel waits, but its record is not whole";
  if (bytes.size() != 104u) return "";
  const std::string field = bytes.substr(0, 40);
  return MemberOfCrewName(field.substr(0, field.find('\0')));
}

// Every member exactly once; every base's empty mass the empty base plus
// the members aboard; no roster above its seats.
void CheckEveryMember(const Sandbox& box, const std::string& when) {
  std::string error;
  ASSERT_TRUE(W().SaveScenario(box.Path("check.scn"), &error)) << error;
  const SavedWorld saved = ReadSaved(box.Path("check.scn"));
  ASSERT_EQ(saved.rosters.size(), static_cast<size_t>(kBases)) << when;

  std::map<std::string, int> seen;
  for (const auto& [base, members] : saved.rosters) {
    EXPECT_LE(members.size(), static_cast<size_t>(kSeatsPerBase)) << when << " " << base;
    for (const std::string& m : members) ++seen[m];
    const OBJHANDLE h = W().VesselByName(base);
    ASSERT_NE(h, nullptr) << when << " " << base;
    EXPECT_NEAR(W().EmptyMass(h), kEmptyBase + saved.crewWeight.at(base), 1e-6)
        << when << " " << base;
  }
  for (const std::string& v : saved.walkers) ++seen[MemberOfCrewName(v)];
  // One exchange file for the whole simulation: one pending transfer at most.
  ASSERT_LE(saved.transfers.size(), 1u) << when;
  for (size_t i = 0; i < saved.transfers.size(); ++i) ++seen[PendingTransferMember(box)];

  int missing = 0;
  for (int n = 0; n < kMembers; ++n) {
    auto it = seen.find(MemberName(n));
    if (it == seen.end()) {
      ++missing;
      ADD_FAILURE() << when << ": " << MemberName(n) << " is lost";
      continue;
    }
    EXPECT_EQ(it->second, 1) << when << ": " << MemberName(n) << " is held " << it->second
                             << " times";
    seen.erase(it);
  }
  for (const auto& [name, count] : seen) ADD_FAILURE() << when << ": unknown member " << name;
  ASSERT_EQ(missing, 0) << when;
}

// The keys of the base's command set, the busy ones more often.
const DWORD kKeys[] = {OAPI_KEY_A,      OAPI_KEY_A, OAPI_KEY_E, OAPI_KEY_E, OAPI_KEY_E,
                       OAPI_KEY_ESCAPE, OAPI_KEY_1, OAPI_KEY_2, OAPI_KEY_9, OAPI_KEY_0,
                       OAPI_KEY_W,      OAPI_KEY_O, OAPI_KEY_D, OAPI_KEY_G, OAPI_KEY_N,
                       OAPI_KEY_S,      OAPI_KEY_V, OAPI_KEY_C, OAPI_KEY_K, OAPI_KEY_J};

class Soak {
 public:
  explicit Soak(Sandbox& box) : box_(box), rng_(kSeed) {}

  void Start() {
    box_.WriteFile("soak.scn", StartScenario());
    std::string error;
    ASSERT_TRUE(W().LoadScenario(box_.Path("soak.scn"), &error)) << error;
    FindBases();
  }

  void FindBases() {
    bases_.clear();
    for (int i = 0; i < kBases; ++i) {
      bases_.push_back(W().VesselByName(BaseName(i)));
      ASSERT_NE(bases_.back(), nullptr) << BaseName(i);
    }
  }

  void SaveAndLoad(int frame) {
    const std::string file = "round" + std::to_string(frame) + ".scn";
    std::string error;
    ASSERT_TRUE(W().SaveScenario(box_.Path(file), &error)) << error;
    ASSERT_TRUE(W().LoadScenario(box_.Path(file), &error)) << error;
    FindBases();
  }

  // One frame of random operator and crew activity, then the frame.
  void Step() {
    std::uniform_real_distribution<double> u(0, 1);
    if (u(rng_) < 0.25) PressRandomKey();
    if (u(rng_) < 0.02) WalkIntoRandomAirlock();
    // Only a base taking a member in deletes a vessel.
    const DWORD before = oapiGetVesselCount();
    W().Frame(kFrame);
    arrivals += static_cast<int>(before - oapiGetVesselCount());
  }

  int keys = 0, walkIns = 0, evas = 0, ejects = 0, transfers = 0, arrivals = 0;

 private:
  void PressRandomKey() {
    const OBJHANDLE base = bases_[Pick(kBases)];
    if (W().Focus() != base) W().SetFocus(base);
    const DWORD key = kKeys[Pick(sizeof kKeys / sizeof kKeys[0])];
    const size_t before = W().Vessels().size();
    W().KeyDown(key, nullptr);
    W().KeyUp(key, nullptr);
    ++keys;
    const std::vector<OBJHANDLE> after = W().Vessels();
    for (size_t i = before; i < after.size(); ++i) {
      if (W().NameOf(after[i]).compare(0, 5, "UMmuT") == 0) {
        ++transfers;
      } else if (key == OAPI_KEY_ESCAPE) {
        ++ejects;
      } else {
        // A member who left by EVA stands in the airlock: walk a few metres out.
        ++evas;
        W().Place(after[i], base, _V(300 + Pick(200), -19.971, Pick(200)));
      }
    }
  }

  // A crew vessel walks into the active airlock of some base.
  void WalkIntoRandomAirlock() {
    std::vector<OBJHANDLE> walkers;
    for (OBJHANDLE h : W().Vessels()) {
      if (W().ClassOf(h) == "UMmu" && W().NameOf(h).compare(0, 5, "UMmu_") == 0)
        walkers.push_back(h);
    }
    if (walkers.empty()) return;
    const OBJHANDLE base = bases_[Pick(kBases)];
    sim::AttachmentView lock;
    if (!W().FindAttachment(base, "UMmu", &lock)) return;
    const VECTOR3 centre = {(lock.pos.x + lock.pos.y) / 2, (lock.pos.z + lock.dir.x) / 2,
                            (lock.dir.y + lock.dir.z) / 2};
    W().Place(walkers[Pick(static_cast<int>(walkers.size()))], base, centre);
    ++walkIns;
  }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  Sandbox& box_;
  std::mt19937 rng_;
  std::vector<OBJHANDLE> bases_;
};

TEST(Soak, FiftyBasesAndFiveHundredCrewVesselsLoseAndDoubleNobody) {
  Sandbox box;
  Soak soak(box);
  ASSERT_NO_FATAL_FAILURE(soak.Start());
  ASSERT_NO_FATAL_FAILURE(CheckEveryMember(box, "at the start"));

  const auto started = std::chrono::steady_clock::now();
  for (int frame = 1; frame <= kFrames; ++frame) {
    soak.Step();
    if (frame % kCheckEvery == 0) {
      ASSERT_NO_FATAL_FAILURE(CheckEveryMember(box, "frame " + std::to_string(frame)));
    }
    if (frame % kReloadEvery == 0) {
      ASSERT_NO_FATAL_FAILURE(soak.SaveAndLoad(frame));
    }
  }
  ASSERT_NO_FATAL_FAILURE(CheckEveryMember(box, "at the end"));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::printf(
      "soak: %d frames, %d keys, %d EVAs, %d ejects, %d transfers, %d walks into an airlock, "
      "%d members taken aboard, %.1f s\n",
      kFrames, soak.keys, soak.evas, soak.ejects, soak.transfers, soak.walkIns, soak.arrivals,
      seconds);
  // The run did what it claims: crew left in every way and came back.
  EXPECT_GT(soak.evas, 100);
  EXPECT_GT(soak.ejects, 100);
  EXPECT_GT(soak.transfers, 20);
  EXPECT_GT(soak.arrivals, 1000);
}

}  // namespace
