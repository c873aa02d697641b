// Transfers under the faults of a user's machine: a record its receiver
// cannot take out of the folder, a record one byte too long or garbled on
// its way, a receiver that no longer takes crew, a pipe where the record
// should be. Whatever happens, every member ends in exactly one place with
// their own data, the sender and the receiver agree on which, and the next
// transfer still goes through. Seen as the host sees it: the saved scenario.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "crew_census.h"
#include "crew_fixture.h"
#include "file_faults.h"

namespace crewtest {
namespace {

const char kOpenLock[] = "CREWLOCK 1 -2 2 -1 1 3 5 4";
const char kTransferFile[] = "config/UMmutmpT.cfg";
constexpr double kScanFrame = 0.3;  // longer than the quarter second between checks

enum class Kind { Base, Ship };

// Sender and Receiver docked port 0 to port 0, both with their crew airlock
// open. A base sender has Jory and Bram; a ship sender has Jory; a base
// receiver has Mika aboard.
struct Road {
  // receiverFirst: the receiver comes first in the vessel list, so its frame
  // step runs before the sender's.
  Road(Kind from, Kind to, bool receiverFirst = false) {
    if (receiverFirst)
      receiver = Make("Receiver", to, {"UMMUCREW Doc-Mika_Solvane-45-70-45"}, false);
    sender = Make("Sender", from, {"UMMUCREW Capt-Jory_Penmark-41-65-74"}, true);
    if (!receiverFirst)
      receiver = Make("Receiver", to, {"UMMUCREW Doc-Mika_Solvane-45-70-45"}, false);
    std::string error;
    EXPECT_TRUE(s.w.Dock(sender, 0, receiver, 0, &error)) << error;
    for (OBJHANDLE h : {sender, receiver}) {
      if (s.w.ClassOf(h) == "QOR") On(h, OAPI_KEY_A);
    }
    s.w.Frame(kScanFrame);
  }

  OBJHANDLE Make(const std::string& name, Kind kind, std::vector<std::string> crew, bool sends) {
    if (kind == Kind::Base) {
      // A sending base keeps the crew of its class set-up, Jory and Bram.
      OBJHANDLE h = sends ? s.MakeBase(name) : s.MakeBase(name, crew);
      s.w.AddDock(h, _V(0, 0, 0), _V(0, 0, 1), _V(0, 1, 0));
      return h;
    }
    std::vector<std::string> lines = {kOpenLock, "DOCK 0 0 0"};
    if (sends) lines.insert(lines.end(), crew.begin(), crew.end());
    return s.MakeVessel(name, "Visitor", lines);
  }

  std::string On(OBJHANDLE h, DWORD key) {
    s.w.SetFocus(h);
    return s.Press(key);
  }

  // Jory goes over with the sender's key E.
  void SendJory() {
    On(sender, OAPI_KEY_E);
    EXPECT_NE(s.w.VesselByName("UMmuTReceiver"), nullptr) << s.w.DebugLine();
  }

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) s.w.Frame(kScanFrame);
  }

  // Where each member of the world is, from the scenario the world saves.
  census::Census Census() {
    std::string error;
    EXPECT_TRUE(s.w.SaveScenario(s.sb.Path("check.scn"), &error)) << error;
    std::ifstream in(s.sb.Path("check.scn"));
    std::stringstream text;
    text << in.rdbuf();
    return census::Take(text.str());
  }

  // Each member once, in the place named, with their own data.
  void ExpectPlaces(const std::map<std::string, std::string>& where, const std::string& label) {
    const std::map<std::string, std::string> own = {{"Jory Penmark", "Capt 41 65 74"},
                                                    {"Bram Oakhill", "Eng 27 67 55"},
                                                    {"Mika Solvane", "Doc 45 70 45"}};
    const census::Census c = Census();
    EXPECT_TRUE(c.anomalies.empty()) << label << ": " << c.anomalies.front();
    std::map<std::string, int> seen;
    for (const census::Member& m : c.members) {
      ++seen[m.name];
      auto it = where.find(m.name);
      if (it != where.end()) {
        EXPECT_EQ(m.where, it->second) << label << ": " << m.name;
      }
      const std::string data = m.role + " " + std::to_string(m.age) + " " +
                               std::to_string(m.pulse) + " " + std::to_string(m.weight);
      EXPECT_EQ(data, own.at(m.name)) << label << ": " << m.name;
    }
    for (const auto& [name, place] : where) EXPECT_EQ(seen[name], 1) << label << ": " << name;
    for (const auto& [name, count] : seen) EXPECT_EQ(count, 1) << label << ": " << name;
  }

  Scene s;
  OBJHANDLE sender = nullptr, receiver = nullptr;
};

struct RoadCase {
  const char* label;
  Kind from, to;
};
const RoadCase kRoads[] = {
    {"base to ship", Kind::Base, Kind::Ship},
    {"base to base", Kind::Base, Kind::Base},
    {"ship to base", Kind::Ship, Kind::Base},
};

// After the fault: a next transfer, from `from` to the vessel docked to it,
// goes through and arrives.
void ExpectTransferArrives(Road& r, OBJHANDLE from, const std::string& label) {
  const std::string to = r.s.w.NameOf(from == r.sender ? r.receiver : r.sender);
  r.On(from, OAPI_KEY_E);
  EXPECT_NE(r.s.w.VesselByName("UMmuT" + to), nullptr) << label << ": " << r.s.w.DebugLine();
  r.Run(3);
  EXPECT_EQ(r.s.w.VesselByName("UMmuT" + to), nullptr) << label;
  EXPECT_FALSE(r.s.sb.Exists(kTransferFile)) << label;
  r.ExpectPlaces({}, label);
}

void ExpectNextTransferArrives(Road& r, const std::string& label) {
  ExpectTransferArrives(r, r.sender, label);
}

// Mended: a receiver that could not delete the record took the member in,
// and the sender, finding the record still there, brought them back too.
// Now a receiver takes a member only once the record is out of its file: it
// empties a record it may not remove, and one it can neither remove nor
// empty it leaves, sending the transfer vessel away so that the sender keeps
// the member.
TEST(TransferFaults, ARecordTheReceiverCannotRemoveLeavesTheMemberInOnePlace) {
  struct Fault {
    const char* label;
    bool fileLocked;  // besides the folder, the record itself is read-only
  } faults[] = {{"folder read-only", false}, {"record undeletable", true}};
  for (const RoadCase& road : kRoads) {
    for (const Fault& f : faults) {
      const std::string label = std::string(road.label) + ", " + f.label;
      InFreshProcess([&] {
        ASSERT_TRUE(filefaults::ObeyPermissions());
        Road r(road.from, road.to);
        r.SendJory();
        {
          filefaults::Mode folder(r.s.sb.Path("config"), 0555);
          std::unique_ptr<filefaults::Mode> file;
          if (f.fileLocked)
            file = std::make_unique<filefaults::Mode>(r.s.sb.Path(kTransferFile), 0444);
          r.Run(4);
          EXPECT_EQ(r.s.w.VesselByName("UMmuTReceiver"), nullptr) << label;
          const std::string arrived = f.fileLocked ? "Sender roster" : "Receiver roster";
          r.ExpectPlaces({{"Jory Penmark", arrived}}, label);
          r.Run(4);  // and stays so
          r.ExpectPlaces({{"Jory Penmark", arrived}}, label);
        }
        // The folder writable again: the next transfer goes through (back
        // from the receiver, when it has Jory's seat).
        r.s.sb.Remove(kTransferFile);
        ExpectTransferArrives(r, f.fileLocked ? r.sender : r.receiver, label);
      });
    }
  }
}

// Mended: a record one byte too long was the sender's own to the base,
// which waited for ever, and no record to the ship, which never took it:
// every later transfer was refused and no walker let in. Both sides now read
// only a file of exactly one record, and the sender brings the member back
// once the receiver cannot take them.
TEST(TransferFaults, ARecordOfTheWrongLengthBringsTheMemberBack) {
  for (const RoadCase& road : kRoads) {
    for (int extra : {1, -1}) {
      const std::string label =
          std::string(road.label) + (extra > 0 ? ", 105 bytes" : ", 103 bytes");
      Road r(road.from, road.to);
      r.SendJory();
      const std::string record = r.s.sb.ReadFile(kTransferFile);
      r.s.sb.WriteFile(kTransferFile, extra > 0 ? record + "x" : record.substr(0, 103));
      r.Run(4);
      EXPECT_EQ(r.s.w.VesselByName("UMmuTReceiver"), nullptr) << label;
      r.ExpectPlaces({{"Jory Penmark", "Sender roster"}}, label);
      r.s.sb.Remove(kTransferFile);
      ExpectNextTransferArrives(r, label);
    }
  }
}

// Mended: a record whose numbers were garbled before the receiver's scan
// (age and pulse -1) came aboard as age 1 and pulse 0, a dead member whom the
// next load dropped. A record no sender writes is not taken; the sender,
// which knows its member's own data, brings them back as they were.
TEST(TransferFaults, ARecordWithNumbersNoSenderWritesIsNotTakenIn) {
  struct Garble {
    const char* label;
    int age, pulse, weight;
  } garbles[] = {{"age and pulse -1", -1, -1, 74},
                 {"age 121", 121, 65, 74},
                 {"pulse 141", 41, 141, 74},
                 {"weight 4", 41, 65, 4},
                 {"weight 301", 41, 65, 301}};
  for (const RoadCase& road : kRoads) {
    for (const Garble& g : garbles) {
      const std::string label = std::string(road.label) + ", " + g.label;
      Road r(road.from, road.to);
      r.SendJory();
      r.s.sb.WriteFile(kTransferFile,
                       RecordBytes("UMmu_Capt-Jory Penmark", g.age, g.pulse, g.weight));
      r.Run(4);
      r.ExpectPlaces({{"Jory Penmark", "Sender roster"}}, label);
      r.s.sb.Remove(kTransferFile);
      ExpectNextTransferArrives(r, label);
    }
  }
}

// Mended: a receiver that stopped publishing a crew airlock (a ship loaded
// from a scenario without one) could never take the member in, and its
// transfer waited for ever. The sender brings the member back.
TEST(TransferFaults, AReceiverThatNoLongerTakesCrewSendsTheMemberBack) {
  for (const RoadCase& road : kRoads) {
    if (road.to != Kind::Ship) continue;
    Road r(road.from, road.to);
    r.SendJory();
    std::string error;
    ASSERT_TRUE(r.s.w.SaveScenario(r.s.sb.Path("waiting.scn"), &error)) << error;
    std::ifstream in(r.s.sb.Path("waiting.scn"));
    std::stringstream text;
    text << in.rdbuf();
    std::string scenario = text.str();
    const size_t lock = scenario.find("CREWLOCK");
    ASSERT_NE(lock, std::string::npos);
    scenario.erase(lock, scenario.find('\n', lock) - lock + 1);
    r.s.sb.WriteFile("waiting.scn", scenario);
    ASSERT_TRUE(r.s.w.LoadScenario(r.s.sb.Path("waiting.scn"), &error)) << error;
    r.Run(4);
    EXPECT_EQ(r.s.w.VesselByName("UMmuTReceiver"), nullptr) << road.label;
    r.ExpectPlaces({{"Jory Penmark", "Sender roster"}}, road.label);
  }
}

// Mended, found by fuzzing: with the config folder away for a while (a file
// in its place), the sender counted a check without its record as a miss;
// back again, the receiver took the member in, and the sender, seeing in that
// same frame the vessel still there (the host deletes it at the frame's end)
// and the record gone, counted the second miss and brought the member back:
// doubled. A check counts a miss only when the folder is there to say so.
TEST(TransferFaults, AFolderAwayAndBackDoesNotMakeTheSenderDoubleTheMember) {
  for (const RoadCase& road : kRoads) {
    Road r(road.from, road.to, true);
    r.SendJory();
    const std::string folder = r.s.sb.Path("config"), aside = r.s.sb.Path("config.aside");
    ASSERT_EQ(std::rename(folder.c_str(), aside.c_str()), 0);
    r.s.sb.WriteFile("config", "not a folder");
    r.Run(1);  // one check without the record to be seen
    r.s.sb.Remove("config");
    ASSERT_EQ(std::rename(aside.c_str(), folder.c_str()), 0);
    r.Run(4);
    EXPECT_EQ(r.s.w.VesselByName("UMmuTReceiver"), nullptr) << road.label;
    r.ExpectPlaces({{"Jory Penmark", "Receiver roster"}}, road.label);
  }
}

// Mended: a pipe in place of the transfer record hung the receiver's scan
// (and the whole host) until something wrote into it. Only plain files are
// opened, never in a way that waits: the record is not there, and the
// sender brings the member back.
TEST(TransferFaults, APipeInPlaceOfTheRecordHoldsUpNobody) {
  for (const RoadCase& road : kRoads) {
    InFreshProcess([&] {
      alarm(20);  // a hang ends the process, and so fails the test
      Road r(road.from, road.to);
      r.SendJory();
      r.s.sb.Remove(kTransferFile);
      ASSERT_EQ(mkfifo(r.s.sb.Path(kTransferFile).c_str(), 0666), 0);
      r.Run(4);
      EXPECT_EQ(r.s.w.VesselByName("UMmuTReceiver"), nullptr) << road.label;
      r.ExpectPlaces({{"Jory Penmark", "Sender roster"}}, road.label);
      // Nor does a pipe take a record written into it.
      r.On(r.sender, OAPI_KEY_E);
      EXPECT_EQ(r.s.w.VesselByName("UMmuTReceiver"), nullptr) << road.label;
      r.ExpectPlaces({{"Jory Penmark", "Sender roster"}}, road.label);
    });
  }
}

}  // namespace
}  // namespace crewtest
