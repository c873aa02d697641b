// The whole crew road, as the host runs it: a base (Sender) with its crew,
// a second base (Receiver) docked at its port 0 and a ship that takes crew
// (Ship, class Visitor) at its port 1, each with members of its own. Then
// any sequence of their keys, frames, faults of the one transfer exchange
// file (removed, cut short, a byte too long, another member's record, any
// bytes, a folder and a record that refuse to be removed), a config folder
// that cannot be written, receivers deleted and made again, crew walking in
// and out, and saves and loads of earlier saves, the exchange file left as
// it is, some with the Ship no longer taking crew. Deletions land at the end
// of the frame, as the host does them. After every event, from the scenario the world saves:
// every member of the world exactly once, with their own data; every
// transfer vessel looked after by its sender; every vessel's empty mass its
// own plus the crew aboard.
//
// Input: events, each an op byte and an argument byte. op % 10: 0 a key of
// Sender, 1 of Receiver, 2 of Ship (the argument picks it), 3 a frame (its
// length), 4 a fault of the exchange file (the argument picks it; bytes
// follow as a 16-bit length and the bytes; 4 and 5 of six: a byte more or
// less, the folder and record locked or free again), 5 Receiver or Ship
// deleted, 6 config made unwritable or writable again, 7 save to one of
// three slots, 8 load one (0x10: another member's record in the file first;
// 0x20: the Ship loaded without its crew airlock), 9 a crew vessel walks
// into Sender's airlock or away, or a deleted receiver is made again.
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crew_census.h"
#include "file_faults.h"
#include "fuzz_world.h"

namespace {

namespace fs = std::filesystem;

constexpr double kEmptyBase = 1.5e12;
constexpr double kEmptyShip = 10000.0;
const char kTransferFile[] = "config/UMmutmpT.cfg";
const char kOpenLock[] = "CREWLOCK 1 -2 2 -1 1 3 5 2";

const DWORD kSenderKeys[] = {OAPI_KEY_E, OAPI_KEY_E, OAPI_KEY_A, OAPI_KEY_9,
                             OAPI_KEY_0, OAPI_KEY_1, OAPI_KEY_2, OAPI_KEY_ESCAPE};
const DWORD kReceiverKeys[] = {OAPI_KEY_E, OAPI_KEY_A, OAPI_KEY_9, OAPI_KEY_0, OAPI_KEY_1};
const DWORD kShipKeys[] = {OAPI_KEY_E, OAPI_KEY_A, OAPI_KEY_1, OAPI_KEY_2};
const double kFrames[] = {0, 0.02, 0.3, 1.0};

using Universe = std::map<std::string, census::Member>;  // name -> own data

census::Member Own(const std::string& role, const std::string& name, int age, int pulse,
                   int weight) {
  census::Member m;
  m.role = role;
  m.name = name;
  m.age = age;
  m.pulse = pulse;
  m.weight = weight;
  return m;
}

struct Road {
  Universe universe;
  std::map<int, Universe> slots;  // what each save held
  bool configAside = false;
  bool locked = false;  // config and the record refuse to be written or removed
  std::string events;
};

// The folder, and the record in it, as the operator's machine may leave
// them: nothing in the folder can be made, removed or written.
void Lock(Road& road, bool on) {
  if (road.configAside || road.locked == on) return;
  const std::string folder = fuzz::Path("config"), record = fuzz::Path(kTransferFile);
  chmod(record.c_str(), on ? 0444 : 0644);
  chmod(folder.c_str(), on ? 0555 : 0755);
  road.locked = on;
}

OBJHANDLE ByName(const char* name) { return sim::World::Get().VesselByName(name); }

void DockAt(OBJHANDLE sender, int port, OBJHANDLE other) {
  std::string error;
  FUZZ_CHECK(sim::World::Get().Dock(sender, port, other, 0, &error), error);
}

OBJHANDLE MakeReceiver(OBJHANDLE sender, const std::vector<std::string>& crew) {
  std::vector<std::string> lines = {"STATUS Landed", "DOCK 0 0 0"};
  lines.insert(lines.end(), crew.begin(), crew.end());
  OBJHANDLE h = fuzz::Make("Receiver", "QOR", lines);
  FUZZ_CHECK(h != nullptr, "receiver");
  DockAt(sender, 0, h);
  return h;
}

OBJHANDLE MakeShip(OBJHANDLE sender, const std::vector<std::string>& crew) {
  std::vector<std::string> lines = {"STATUS Landed", kOpenLock, "DOCK 0 0 0"};
  lines.insert(lines.end(), crew.begin(), crew.end());
  OBJHANDLE h = fuzz::Make("Ship", "Visitor", lines);
  FUZZ_CHECK(h != nullptr, "ship");
  DockAt(sender, 1, h);
  return h;
}

void Build(Road& road) {
  sim::World& w = sim::World::Get();
  w.Clear();
  w.SeedRand(1);  // each input runs the same whatever ran before it
  std::error_code ec;
  chmod(fuzz::Path("config").c_str(), 0755);  // a lock the last input left
  chmod(fuzz::Path(kTransferFile).c_str(), 0644);
  fs::remove_all(fuzz::Path("config"), ec);
  fs::remove_all(fuzz::Path("config.aside"), ec);
  fs::create_directories(fuzz::Path("config"), ec);
  OBJHANDLE sender = fuzz::Make("Sender", "QOR",
                                {"STATUS Landed", "UMMUCREW Capt-Jory_Penmark-41-65-74",
                                 "UMMUCREW Eng-Bram_Oakhill-27-67-55"});
  FUZZ_CHECK(sender != nullptr, "sender");
  w.AddDock(sender, _V(0, 60, 0), _V(0, 1, 0), _V(1, 0, 0));
  w.AddDock(sender, _V(0, 70, 0), _V(0, 1, 0), _V(1, 0, 0));
  MakeReceiver(sender, {"UMMUCREW -Ann_Vey-30-70-80"});
  MakeShip(sender, {"UMMUCREW Sci-Ivo_Brannock-45-70-45"});
  road.universe = {{"Jory Penmark", Own("Capt", "Jory Penmark", 41, 65, 74)},
                   {"Bram Oakhill", Own("Eng", "Bram Oakhill", 27, 67, 55)},
                   {"Ann Vey", Own("", "Ann Vey", 30, 70, 80)},
                   {"Ivo Brannock", Own("Sci", "Ivo Brannock", 45, 70, 45)}};
  w.SetFocus(sender);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

census::Census TakeCensus(const Road& road) {
  std::string error;
  FUZZ_CHECK(sim::World::Get().SaveScenario(fuzz::Path("census.scn"), &error),
             road.events + ": " + error);
  return census::Take(ReadText(fuzz::Path("census.scn")));
}

void Check(const Road& road) {
  sim::World& w = sim::World::Get();
  const census::Census c = TakeCensus(road);
  for (const std::string& a : c.anomalies) FUZZ_CHECK(false, road.events + ": " + a);
  std::map<std::string, int> seen;
  std::map<std::string, double> aboard;  // vessel -> crew weight
  for (const census::Member& m : c.members) {
    const std::string where = m.where + " holds " + m.name + " after" + road.events;
    ++seen[m.name];
    auto own = road.universe.find(m.name);
    FUZZ_CHECK(own != road.universe.end(), "a stranger: " + where);
    FUZZ_CHECK(m.role == own->second.role && m.age == own->second.age &&
                   m.pulse == own->second.pulse && m.weight == own->second.weight,
               "not their own data: " + where);
    const size_t roster = m.where.rfind(" roster");
    if (roster != std::string::npos) aboard[m.where.substr(0, roster)] += m.weight;
  }
  for (const auto& [name, own] : road.universe) {
    FUZZ_CHECK(seen[name] == 1, name + " is held " + std::to_string(seen[name]) + " times after" +
                                    road.events + "\n" + ReadText(fuzz::Path("census.scn")));
  }
  for (const char* name : {"Sender", "Receiver", "Ship"}) {
    OBJHANDLE h = ByName(name);
    if (h == nullptr) continue;
    const double empty = std::string(name) == "Ship" ? kEmptyShip : kEmptyBase;
    FUZZ_CHECK(std::fabs(w.EmptyMass(h) - (empty + aboard[name])) <= 1e-6,
               std::string(name) + " mass after" + road.events);
  }
}

void Press(const char* vessel, DWORD key) {
  sim::World& w = sim::World::Get();
  OBJHANDLE h = ByName(vessel);
  if (h == nullptr) return;
  w.SetFocus(h);
  w.KeyDown(key, nullptr);
  w.KeyUp(key, nullptr);
}

// Another member's whole record, as another sender would write it.
void WriteOtherRecord() {
  std::string rec(104, '\0');
  const std::string name = "UMmu_Doc-Mika Solvane";
  rec.replace(0, name.size(), name);
  rec[80] = 45;
  rec[84] = 70;
  rec[88] = 100;
  rec[92] = 45;
  if (fs::is_directory(fuzz::Path("config"))) fuzz::WriteFile(kTransferFile, rec);
}

// What can become of the file while the world runs: nothing here is a
// record a receiver would take in. (Another sender's whole record, written
// over a waiting one, is the one hazard of a shared file that no sender can
// see; only the loads below meet it, where it is the record of another run.)
void FileFault(Road& road, fuzz::Input& in, uint8_t arg) {
  if (!fs::is_directory(fuzz::Path("config"))) return;
  const std::string rec = ReadText(fuzz::Path(kTransferFile));
  if (arg % 6 == 5) {
    Lock(road, !road.locked);
    return;
  }
  if (road.locked) return;
  switch (arg % 6) {
    case 0:
      fuzz::RemoveFile(kTransferFile);
      break;
    case 1:
      if (fuzz::FileExists(kTransferFile)) {
        fuzz::WriteFile(kTransferFile, rec.substr(0, in.Byte() % 104));
      }
      break;
    case 2:
      if (rec.size() >= 40) {  // the name field without an end mark
        std::string cut = rec;
        for (size_t i = 0; i < 40; ++i) cut[i] = cut[i] == '\0' ? 'x' : cut[i];
        fuzz::WriteFile(kTransferFile, cut);
      }
      break;
    case 3:
      fuzz::WriteFile(kTransferFile, in.Bytes(in.Word() % 104));
      break;
    default:  // a byte more or a byte less than a record
      if (!rec.empty()) fuzz::WriteFile(kTransferFile, in.Byte() % 2 ? rec + "x" : rec.substr(1));
      break;
  }
}

// The saved slot as the load finds it: with 0x20, the Ship's crew airlock
// line is gone, so the Ship no longer takes crew.
std::string SlotFile(int slot, uint8_t arg) {
  const std::string saved = fuzz::Path("slot" + std::to_string(slot) + ".scn");
  if (!(arg & 0x20)) return saved;
  std::string text = ReadText(saved);
  const size_t ship = text.find("\nShip:Visitor\n");
  const size_t end = ship == std::string::npos ? ship : text.find("\nEND\n", ship);
  const size_t lock = ship == std::string::npos ? ship : text.find("CREWLOCK", ship);
  if (lock != std::string::npos && lock < end) {
    text.erase(lock, text.find('\n', lock) + 1 - lock);
  }
  fuzz::WriteFile("edited.scn", text);
  return fuzz::Path("edited.scn");
}

// A receiver goes, and the members aboard it with it; one whose own transfer
// waits is kept, as its member has nobody else to bring them back.
void DeleteReceiver(Road& road, uint8_t arg) {
  const char* name = arg % 2 == 0 ? "Receiver" : "Ship";
  OBJHANDLE h = ByName(name);
  if (h == nullptr) return;
  const census::Census c = TakeCensus(road);
  for (const census::Member& m : c.members) {
    if (m.where == std::string(name) + " transfer") return;
  }
  for (const census::Member& m : c.members) {
    if (m.where == std::string(name) + " roster") road.universe.erase(m.name);
  }
  oapiDeleteVessel(h, nullptr);
}

void ToggleConfig(Road& road) {
  Lock(road, false);
  std::error_code ec;
  if (!road.configAside) {
    fs::rename(fuzz::Path("config"), fuzz::Path("config.aside"), ec);
    fuzz::WriteFile("config", "not a folder");
  } else {
    fs::remove(fuzz::Path("config"), ec);
    fs::rename(fuzz::Path("config.aside"), fuzz::Path("config"), ec);
  }
  road.configAside = !road.configAside;
}

void WalkOrRemake(Road& road, uint8_t arg) {
  sim::World& w = sim::World::Get();
  OBJHANDLE sender = ByName("Sender");
  if (sender == nullptr) return;
  if (arg % 4 == 2) {
    if (ByName("Receiver") == nullptr) MakeReceiver(sender, {});
    return;
  }
  if (arg % 4 == 3) {
    if (ByName("Ship") == nullptr) MakeShip(sender, {});
    return;
  }
  sim::AttachmentView lock;
  if (!w.FindAttachment(sender, "UMmu", &lock)) return;
  const VECTOR3 centre = {(lock.pos.x + lock.pos.y) / 2, (lock.pos.z + lock.dir.x) / 2,
                          (lock.dir.y + lock.dir.z) / 2};
  for (OBJHANDLE h : w.Vessels()) {
    if (w.ClassOf(h) != "UMmu" || w.NameOf(h).compare(0, 5, "UMmu_") != 0) continue;
    w.Place(h, sender, arg % 4 == 0 ? centre : _V(centre.x + 300, centre.y, centre.z));
    return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A locked folder must lock out this process too, even run as root.
  FUZZ_CHECK(filefaults::ObeyPermissions(), "cannot give up root's file permissions");
  fuzz::SetUpWorld({"QOR", "UMmu", "Visitor"});
  // Before the working folder goes at exit: a lock the last input left.
  std::atexit([] {
    chmod(fuzz::Path("config").c_str(), 0755);
    chmod(fuzz::Path(kTransferFile).c_str(), 0644);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sim::World& w = sim::World::Get();
  Road road;
  Build(road);
  fuzz::Input in(data, size);
  Check(road);
  for (int event = 0; event < 64 && !in.Empty(); ++event) {
    const uint8_t op = in.Byte();
    const uint8_t arg = in.Byte();
    road.events += " " + std::to_string(op % 10) + "/" + std::to_string(arg);
    switch (op % 10) {
      case 0:
        Press("Sender", kSenderKeys[arg % 8]);
        break;
      case 1:
        Press("Receiver", kReceiverKeys[arg % 5]);
        break;
      case 2:
        Press("Ship", kShipKeys[arg % 4]);
        break;
      case 3:
        w.Frame(kFrames[arg % 4]);
        break;
      case 4:
        FileFault(road, in, arg);
        break;
      case 5:
        DeleteReceiver(road, arg);
        break;
      case 6:
        ToggleConfig(road);
        break;
      case 7: {
        std::string error;
        const int slot = arg % 3;
        FUZZ_CHECK(w.SaveScenario(fuzz::Path("slot" + std::to_string(slot) + ".scn"), &error),
                   error);
        road.slots[slot] = road.universe;
        break;
      }
      case 8: {
        const int slot = arg % 3;
        auto saved = road.slots.find(slot);
        if (saved == road.slots.end()) break;
        if ((arg & 0x10) && !road.locked) WriteOtherRecord();
        std::string error;
        FUZZ_CHECK(w.LoadScenario(SlotFile(slot, arg), &error), road.events + ": " + error);
        road.universe = saved->second;
        break;
      }
      default:
        WalkOrRemake(road, arg);
        break;
    }
    Check(road);
  }
  // The faults end and the world runs on: no transfer is left waiting that
  // its receiver could take, or never can.
  Lock(road, false);
  if (road.configAside) ToggleConfig(road);
  for (int i = 0; i < 10; ++i) w.Frame(0.3);
  Check(road);
  for (const std::string& s : census::StuckTransfers()) FUZZ_CHECK(false, road.events + ": " + s);
  return 0;
}
