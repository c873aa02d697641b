// A long run of a crowded world: 50 bases, 10 ships that take crew and 500
// crew vessels for 100,000 frames, with random keys on random bases and
// ships, EVAs, ejects, transfers between docked bases and ships and back,
// crew vessels walking into open airlocks, and faults around them: spells
// in which the config folder cannot be written, spells in which it and the
// transfer record refuse to be written or removed, records a byte too long
// or too short, ships deleted while a transfer to them waits (and made
// again), and the whole world saved and loaded again every 10,000 frames,
// sometimes from the save before, sometimes with a ship that no longer takes
// crew. Deletions land at the end of the frame, as the host does them. Every
// member stays exactly once in one roster, one crew vessel or one transfer
// that its sender looks after, with their own data: none lost, none doubled.
// Everything is seen as the host sees it: vessels, masses, attachments and
// saved scenario lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "crew_census.h"
#include "file_faults.h"
#include "sandbox.h"
#include "world.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBases = 50;
constexpr int kShips = kBases / 5;  // one at port 1 of every fifth base
constexpr int kCrewVessels = 500;
constexpr int kSeatsPerBase = 2;  // what a new base offers, and each ship
constexpr int kMembers = kBases * kSeatsPerBase + kShips + kCrewVessels;
constexpr int kFrames = 100000;
constexpr int kReloadEvery = 10000;
constexpr int kCheckEvery = 1000;
constexpr double kFrame = 0.02;
constexpr double kEmptyBase = 1.5e12;
constexpr double kEmptyShip = 10000.0;
constexpr double kBaseSpacing = 5000;  // far beyond every pad and airlock
constexpr uint32_t kSeed = 20060425;

sim::World& W() { return sim::World::Get(); }

std::string BaseName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "Base%02d", i + 1);
  return name;
}

std::string ShipName(int k) {
  char name[16];
  std::snprintf(name, sizeof name, "Ship%02d", k + 1);
  return name;
}

// The ship docked at port 1 of base i, or -1.
int ShipOfBase(int i) { return i % 5 == 0 ? i / 5 : -1; }

VECTOR3 BasePosition(int i) { return {kBaseSpacing * (i % 10), 0, kBaseSpacing * (i / 10)}; }

// A ship's block without its crew and END; open crew airlock, two seats.
std::string ShipLines(int k) {
  const VECTOR3 p = BasePosition(k * 5);
  std::ostringstream s;
  s << ShipName(k) << ":Visitor\n  STATUS Landed\n  RPOS " << p.x << " 80 " << p.z
    << "\n  DOCK 0 0 0\n  CREWLOCK 1 -2 2 -1 1 3 5 " << kSeatsPerBase << "\n";
  return s.str();
}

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

// "UMmu_" + role + "-" + name, blanks as '_': the crew vessel of member n.
std::string CrewVesselName(int n) {
  std::string tail = MemberRole(n);
  if (!tail.empty()) tail += "-";
  return "UMmu_" + Underscored(tail + MemberName(n));
}

// The world at the start: bases docked in pairs at their port 0 (the port
// that Airlock1 transfers through), each with two members aboard; every
// fifth base with a ship that takes crew docked at its port 1 (Airlock2),
// one member aboard; the crew vessels stand on the ground around the bases,
// clear of every airlock.
std::string StartScenario() {
  std::ostringstream s;
  s << "BEGIN_FOCUS\n  Ship " << BaseName(0) << "\nEND_FOCUS\nBEGIN_SHIPS\n";
  int member = 0;
  auto crewLine = [&](int n) {
    s << "  UMMUCREW " << MemberRole(n) << "-" << Underscored(MemberName(n)) << "-" << MemberAge(n)
      << "-" << MemberPulse(n) << "-" << MemberWeight(n) << "\n";
  };
  for (int i = 0; i < kBases; ++i) {
    const VECTOR3 p = BasePosition(i);
    s << BaseName(i) << ":QOR\n  STATUS Landed\n  RPOS " << p.x << " " << p.y << " " << p.z
      << "\n  DOCK 0 60 0\n  DOCK 0 70 0\n";
    if (i % 2 == 0) s << "  DOCKED 0 " << BaseName(i + 1) << " 0\n";
    if (ShipOfBase(i) >= 0) s << "  DOCKED 1 " << ShipName(ShipOfBase(i)) << " 0\n";
    for (int k = 0; k < kSeatsPerBase; ++k, ++member) crewLine(member);
    s << "END\n";
  }
  for (int k = 0; k < kShips; ++k, ++member) {
    s << ShipLines(k);
    crewLine(member);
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

// Member n as the world first holds them.
census::Member OwnData(int n) {
  census::Member m;
  m.name = MemberName(n);
  m.role = MemberRole(n);
  m.age = MemberAge(n);
  m.pulse = MemberPulse(n);
  m.weight = MemberWeight(n);
  return m;
}

using Universe = std::map<std::string, census::Member>;  // name -> own data

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

census::Census TakeCensus(const Sandbox& box) {
  std::string error;
  EXPECT_TRUE(W().SaveScenario(box.Path("check.scn"), &error)) << error;
  return census::Take(ReadText(box.Path("check.scn")));
}

// Every member of the world exactly once, with their own data; every
// vessel's empty mass its own plus the members aboard; no roster above its
// seats; at most one transfer vessel, and its sender looking after it.
void CheckEveryMember(const Sandbox& box, const Universe& universe, const std::string& when) {
  const census::Census c = TakeCensus(box);
  for (const std::string& a : c.anomalies) ADD_FAILURE() << when << ": " << a;
  std::map<std::string, int> seen;
  std::map<std::string, std::vector<const census::Member*>> aboard;
  for (const census::Member& m : c.members) {
    ++seen[m.name];
    auto own = universe.find(m.name);
    if (own == universe.end()) {
      ADD_FAILURE() << when << ": unknown member " << m.name << " in " << m.where;
      continue;
    }
    EXPECT_TRUE(m.role == own->second.role && m.age == own->second.age &&
                m.pulse == own->second.pulse && m.weight == own->second.weight)
        << when << ": " << m.name << " in " << m.where << " holds " << m.role << "/" << m.age << "/"
        << m.pulse << "/" << m.weight;
    const size_t roster = m.where.rfind(" roster");
    if (roster != std::string::npos) aboard[m.where.substr(0, roster)].push_back(&m);
  }
  int missing = 0;
  for (const auto& [name, own] : universe) {
    const int n = seen.count(name) != 0 ? seen.at(name) : 0;
    if (n == 0) ++missing;
    EXPECT_EQ(n, 1) << when << ": " << name << " is held " << n << " times";
  }
  ASSERT_EQ(missing, 0) << when;

  int transferVessels = 0;
  for (OBJHANDLE h : W().Vessels()) {
    const std::string name = W().NameOf(h);
    const std::string cls = W().ClassOf(h);
    if (cls == "UMmu" && name.compare(0, 5, "UMmuT") == 0) ++transferVessels;
    if (cls != "QOR" && cls != "Visitor") continue;
    double weight = 0;
    for (const census::Member* m : aboard[name]) weight += m->weight;
    EXPECT_LE(aboard[name].size(), static_cast<size_t>(kSeatsPerBase)) << when << " " << name;
    EXPECT_NEAR(W().EmptyMass(h), (cls == "QOR" ? kEmptyBase : kEmptyShip) + weight, 1e-6)
        << when << " " << name;
  }
  // One exchange file for the whole simulation: one transfer under way at most.
  EXPECT_LE(transferVessels, 1) << when;
}

// The keys of the base's command set, the busy ones more often.
const DWORD kKeys[] = {OAPI_KEY_A,      OAPI_KEY_A, OAPI_KEY_E, OAPI_KEY_E, OAPI_KEY_E,
                       OAPI_KEY_ESCAPE, OAPI_KEY_1, OAPI_KEY_2, OAPI_KEY_9, OAPI_KEY_0,
                       OAPI_KEY_W,      OAPI_KEY_O, OAPI_KEY_D, OAPI_KEY_G, OAPI_KEY_N,
                       OAPI_KEY_S,      OAPI_KEY_V, OAPI_KEY_C, OAPI_KEY_K, OAPI_KEY_J};

// A ship's keys: select, send (the busy one), and now and then its airlock.
const DWORD kShipKeys[] = {OAPI_KEY_1, OAPI_KEY_2, OAPI_KEY_E, OAPI_KEY_E,
                           OAPI_KEY_E, OAPI_KEY_S, OAPI_KEY_A};

class Soak {
 public:
  explicit Soak(Sandbox& box) : box_(box), rng_(kSeed) {}
  // A failed check may stop the run inside a spell: the sandbox must go.
  ~Soak() { Lock(false); }
  Soak(const Soak&) = delete;
  Soak& operator=(const Soak&) = delete;

  void Start() {
    box_.WriteFile("soak.scn", StartScenario());
    std::string error;
    ASSERT_TRUE(W().LoadScenario(box_.Path("soak.scn"), &error)) << error;
    for (int n = 0; n < kMembers; ++n) universe_[MemberName(n)] = OwnData(n);
  }

  void Check(const std::string& when) { CheckEveryMember(box_, universe_, when); }

  // Saves the world and loads it again; every third round loads the save of
  // the round before instead, with the exchange file as it is now.
  void SaveAndLoad(int frame) {
    const std::string file = "round" + std::to_string(frame) + ".scn";
    std::string error;
    ASSERT_TRUE(W().SaveScenario(box_.Path(file), &error)) << error;
    saves_[file] = universe_;
    std::string load = file;
    if (++rounds_ % 3 == 0 && !previousSave_.empty()) {
      load = previousSave_;
      ++earlierLoads;
    }
    previousSave_ = file;
    ASSERT_TRUE(W().LoadScenario(box_.Path(WithoutACrewAirlock(load)), &error)) << error;
    universe_ = saves_[load];
    deletedShips_.clear();
  }

  // One frame of random operator and crew activity and faults, then the frame.
  void Step() {
    std::uniform_real_distribution<double> u(0, 1);
    if (u(rng_) < 0.25) PressRandomKey();
    if (u(rng_) < 0.08) PressRandomShipKey();
    if (u(rng_) < 0.02) WalkIntoRandomAirlock();
    if (u(rng_) < 0.002) MakeADeletedShipAgain();
    if (configAside_ ? u(rng_) < 0.005 : u(rng_) < 0.0003) ToggleConfig();
    if (locked_ && u(rng_) < 0.01) Lock(false);
    W().Frame(kFrame);
  }

  // The config folder back, whatever the last frame left.
  void Restore() {
    Lock(false);
    if (configAside_) ToggleConfig();
  }

  int keys = 0, shipKeys = 0, walkIns = 0, evas = 0, ejects = 0, transfers = 0;
  int shipTransfers = 0, configSpells = 0, deletions = 0, earlierLoads = 0;
  int lockSpells = 0, wrongLengths = 0, shipsWithoutLock = 0, waitingForLocklessShip = 0;

 private:
  OBJHANDLE RandomBase() { return W().VesselByName(BaseName(Pick(kBases))); }

  void PressRandomKey() {
    const OBJHANDLE base = RandomBase();
    if (base == nullptr) return;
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
        // Now and then the ship it goes to is deleted before it takes it in,
        // or its record is harmed.
        if (Pick(2) == 0) {
          DeleteAWaitingReceiver();
        } else {
          HarmTheRecord();
        }
      } else if (key == OAPI_KEY_ESCAPE) {
        ++ejects;
      } else {
        // A member who left by EVA stands in the airlock: walk a few metres out.
        ++evas;
        W().Place(after[i], base, _V(300 + Pick(200), -19.971, Pick(200)));
      }
    }
  }

  void PressRandomShipKey() {
    const OBJHANDLE ship = W().VesselByName(ShipName(Pick(kShips)));
    if (ship == nullptr) return;
    W().SetFocus(ship);
    const size_t before = W().Vessels().size();
    const DWORD key = kShipKeys[Pick(sizeof kShipKeys / sizeof kShipKeys[0])];
    W().KeyDown(key, nullptr);
    W().KeyUp(key, nullptr);
    ++shipKeys;
    const std::vector<OBJHANDLE> after = W().Vessels();
    for (size_t i = before; i < after.size(); ++i) {
      if (W().NameOf(after[i]).compare(0, 5, "UMmuT") == 0) {
        ++shipTransfers;
        HarmTheRecord();
      }
    }
  }

  // The record of a transfer just sent: a byte too many or too few, or a
  // spell in which it and its folder refuse to be written or removed.
  void HarmTheRecord() {
    const std::string record = box_.Path("config/UMmutmpT.cfg");
    switch (Pick(3)) {
      case 0:
        if (!locked_ && fs::is_regular_file(record)) {
          const std::string bytes = ReadText(record);
          box_.WriteFile("config/UMmutmpT.cfg", Pick(2) == 0 ? bytes + "x" : bytes.substr(1));
          ++wrongLengths;
        }
        break;
      case 1:
        Lock(true);
        break;
      default:
        break;
    }
  }

  // Nothing in the config folder can be made, written or removed, the
  // transfer record neither.
  void Lock(bool on) {
    if (configAside_ || locked_ == on) return;
    chmod(box_.Path("config/UMmutmpT.cfg").c_str(), on ? 0444 : 0644);
    chmod(box_.Path("config").c_str(), on ? 0555 : 0755);
    locked_ = on;
    if (on) ++lockSpells;
  }

  // The save to load, with one ship's crew airlock line gone every other
  // round: the ship a transfer waits for when there is one, so that it can
  // no longer take its member in. The sender must bring them back.
  std::string WithoutACrewAirlock(const std::string& file) {
    std::string waiting;
    for (OBJHANDLE h : W().Vessels()) {
      const std::string name = W().NameOf(h);
      if (name.compare(0, 9, "UMmuTShip") == 0) waiting = name.substr(5);
    }
    if (waiting.empty() && rounds_ % 2 == 0) return file;
    const std::string ship = waiting.empty() ? ShipName(Pick(kShips)) : waiting;
    std::string text = ReadText(box_.Path(file));
    const size_t block = text.find("\n" + ship + ":Visitor\n");
    const size_t end = block == std::string::npos ? block : text.find("\nEND\n", block);
    const size_t lock = block == std::string::npos ? block : text.find("CREWLOCK", block);
    if (lock == std::string::npos || lock > end) return file;
    text.erase(lock, text.find('\n', lock) + 1 - lock);
    box_.WriteFile("lockless.scn", text);
    ++shipsWithoutLock;
    if (!waiting.empty()) ++waitingForLocklessShip;
    return "lockless.scn";
  }

  // A crew vessel walks into the active airlock of some base.
  void WalkIntoRandomAirlock() {
    std::vector<OBJHANDLE> walkers;
    for (OBJHANDLE h : W().Vessels()) {
      if (W().ClassOf(h) == "UMmu" && W().NameOf(h).compare(0, 5, "UMmu_") == 0)
        walkers.push_back(h);
    }
    if (walkers.empty()) return;
    const OBJHANDLE base = RandomBase();
    sim::AttachmentView lock;
    if (base == nullptr || !W().FindAttachment(base, "UMmu", &lock)) return;
    const VECTOR3 centre = {(lock.pos.x + lock.pos.y) / 2, (lock.pos.z + lock.dir.x) / 2,
                            (lock.dir.y + lock.dir.z) / 2};
    W().Place(walkers[Pick(static_cast<int>(walkers.size()))], base, centre);
    ++walkIns;
  }

  // The ship a waiting transfer is addressed to goes, with the members
  // aboard it; the member on the way must come back to the sender. A ship
  // whose own transfer waits is left alone: its member has nobody else.
  void DeleteAWaitingReceiver() {
    std::string receiver;
    for (OBJHANDLE h : W().Vessels()) {
      const std::string name = W().NameOf(h);
      if (name.compare(0, 9, "UMmuTShip") == 0) receiver = name.substr(5);
    }
    const OBJHANDLE ship = receiver.empty() ? nullptr : W().VesselByName(receiver);
    if (ship == nullptr) return;
    const census::Census c = TakeCensus(box_);
    for (const census::Member& m : c.members) {
      if (m.where == receiver + " transfer") return;
    }
    for (const census::Member& m : c.members) {
      if (m.where == receiver + " roster") universe_.erase(m.name);
    }
    oapiDeleteVessel(ship, nullptr);
    deletedShips_.push_back(receiver);
    ++deletions;
  }

  // A ship deleted before comes back empty, docked where it was.
  void MakeADeletedShipAgain() {
    if (deletedShips_.empty()) return;
    const std::string name = deletedShips_.back();
    deletedShips_.pop_back();
    const int k = std::stoi(name.substr(4)) - 1;
    std::string block = ShipLines(k);
    std::vector<std::string> lines;
    std::istringstream in(block);
    std::string first;
    std::getline(in, first);  // "ShipNN:Visitor"
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(2));
    std::string error;
    OBJHANDLE ship = W().CreateVesselFromLines(name, "Visitor", lines, &error);
    ASSERT_NE(ship, nullptr) << error;
    ASSERT_TRUE(W().Dock(W().VesselByName(BaseName(k * 5)), 1, ship, 0, &error)) << error;
  }

  // The config folder cannot be written for a while: a file stands in its
  // place, and the folder comes back as it was.
  void ToggleConfig() {
    Lock(false);
    std::error_code ec;
    if (!configAside_) {
      fs::rename(box_.Path("config"), box_.Path("config.aside"), ec);
      box_.WriteFile("config", "not a folder");
      ++configSpells;
    } else {
      fs::remove(box_.Path("config"), ec);
      fs::rename(box_.Path("config.aside"), box_.Path("config"), ec);
    }
    configAside_ = !configAside_;
  }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  Sandbox& box_;
  std::mt19937 rng_;
  Universe universe_;
  std::map<std::string, Universe> saves_;
  std::string previousSave_;
  int rounds_ = 0;
  bool configAside_ = false;
  bool locked_ = false;
  std::vector<std::string> deletedShips_;
};

TEST(Soak, ACrowdedWorldWithFaultsLosesAndDoublesNobody) {
  // A locked folder must lock out this process too, even run as root.
  ASSERT_TRUE(filefaults::ObeyPermissions());
  Sandbox box;
  Soak soak(box);
  ASSERT_NO_FATAL_FAILURE(soak.Start());
  ASSERT_NO_FATAL_FAILURE(soak.Check("at the start"));

  const auto started = std::chrono::steady_clock::now();
  for (int frame = 1; frame <= kFrames; ++frame) {
    soak.Step();
    if (frame % kCheckEvery == 0) {
      ASSERT_NO_FATAL_FAILURE(soak.Check("frame " + std::to_string(frame)));
    }
    if (frame % kReloadEvery == 0) {
      ASSERT_NO_FATAL_FAILURE(soak.SaveAndLoad(frame));
    }
  }
  soak.Restore();
  for (int i = 0; i < 100; ++i) soak.Step();
  // Then the world runs on untouched: no transfer waits that its receiver
  // could take in, or never can.
  for (int i = 0; i < 100; ++i) W().Frame(kFrame);
  ASSERT_NO_FATAL_FAILURE(soak.Check("at the end"));
  for (const std::string& s : census::StuckTransfers()) ADD_FAILURE() << "at the end: " << s;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::printf(
      "soak: %d frames, %d base keys, %d ship keys, %d EVAs, %d ejects, %d transfers from bases, "
      "%d from ships, %d walks into an airlock, %d spells without config, %d ships deleted, %d "
      "loads of an earlier save, %d spells with a locked folder, %d records of the wrong length, "
      "%d ships loaded without a crew airlock (%d with a transfer waiting for them), %.1f s\n",
      kFrames, soak.keys, soak.shipKeys, soak.evas, soak.ejects, soak.transfers, soak.shipTransfers,
      soak.walkIns, soak.configSpells, soak.deletions, soak.earlierLoads, soak.lockSpells,
      soak.wrongLengths, soak.shipsWithoutLock, soak.waitingForLocklessShip, seconds);
  // The run did what it claims: crew left in every way and came back, and
  // every kind of fault happened.
  EXPECT_GT(soak.evas, 100);
  EXPECT_GT(soak.ejects, 100);
  EXPECT_GT(soak.transfers, 20);
  EXPECT_GT(soak.shipTransfers, 5);
  EXPECT_GT(soak.configSpells, 5);
  EXPECT_GT(soak.deletions, 3);
  EXPECT_GT(soak.earlierLoads, 1);
  EXPECT_GT(soak.lockSpells, 3);
  EXPECT_GT(soak.wrongLengths, 3);
  EXPECT_GT(soak.shipsWithoutLock, 2);
}

}  // namespace
