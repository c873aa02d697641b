// Crew coming aboard, on the receiving side: a crew manager of its own,
// bound to a plain vessel whose name comes from the input (any length), with
// its crew airlock open and a roster in any state; the transfer exchange file
// of any length and content, or none; and crew vessels of the crew add-on
// with names of any length (transfers addressed to the receiver or to anyone,
// walking crew), crew data of any value, inside the airlock box or outside.
// After every arrival scan: the result says what happened, the roster holds
// only valid members within its seats, the receiver's empty mass is its own
// plus the crew, a member taken in leaves no crew vessel behind, and a
// transfer taken in leaves no exchange file.
//
// Input: receiver name (length byte, bytes), seat count (byte % 100 + 1),
// members aboard, file (byte: % 4 == 0 none, else a 16-bit length and the
// bytes), vessel count (byte % 5) and per vessel: kind (byte: % 4 picks
// "UMmuT"+tail, "UMmu_"+tail, tail, or "UMmuT"+receiver; 0x10 a data point
// of three raw doubles follows the tail; 0x20 class Visitor; 0x40 outside
// the box), tail (16-bit length, bytes); then the scans (byte % 4 + 1).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "crew/crew_manager.h"
#include "fuzz_world.h"

using namespace qor;  // NOLINT: the module under test

namespace {

constexpr double kOwnerMass = 10000.0;
constexpr float kBox[6] = {-5, 5, -3, 3, 10, 20};
const char kTransferFile[] = "config/UMmutmpT.cfg";

std::string Printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

// A vessel name the host takes: no NUL inside, not empty.
std::string NameFrom(std::string s) {
  for (char& c : s) {
    if (c == '\0') c = '_';
  }
  return s;
}

void CheckCrew(const CrewManager& crew, OBJHANDLE owner, const std::string& where) {
  FUZZ_CHECK(crew.MemberCount() >= 0 && crew.MemberCount() <= crew.SeatCount(), where);
  FUZZ_CHECK(crew.SeatCount() >= 1 && crew.SeatCount() <= kMaxCrew, where);
  double sum = 0;
  for (int i = 0; i < crew.MemberCount(); ++i) {
    const CrewMember* m = crew.Slot(i);
    const void* end = std::memchr(m->name, '\0', kCrewNameSize);
    FUZZ_CHECK(end != nullptr, where);
    FUZZ_CHECK(static_cast<const char*>(end) - m->name <= kCrewNameMaxAdd, where);
    FUZZ_CHECK(std::memchr(m->role, '\0', kCrewRoleSize) != nullptr, where);
    FUZZ_CHECK(m->age >= 1 && m->age <= 140, where);
    FUZZ_CHECK(m->pulse >= 0 && m->pulse <= 180, where);
    FUZZ_CHECK(m->weight >= 5 && m->weight <= 300, where);
    sum += m->weight;
  }
  FUZZ_CHECK(std::fabs(sim::World::Get().EmptyMass(owner) - (kOwnerMass + sum)) <= 1e-6, where);
  const char* entered = crew.LastEnteredName();
  const void* end = std::memchr(entered, '\0', kCrewNameSize);
  FUZZ_CHECK(end != nullptr, where);
  FUZZ_CHECK(static_cast<const char*>(end) - entered <= kCrewNameMaxAdd, where);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpWorld({"Visitor", "UMmu"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sim::World& w = sim::World::Get();
  w.Clear();
  fuzz::RemoveFile(kTransferFile);
  fuzz::Input in(data, size);

  std::string ownerName = NameFrom(in.Bytes(in.Byte()));
  if (ownerName.empty()) ownerName = "Receiver";
  OBJHANDLE owner = fuzz::Make(ownerName, "Visitor", {"STATUS Landed"});
  if (owner == nullptr) return 0;

  CrewManager crew;
  FUZZ_CHECK(crew.Bind(owner) == 1, "bind");
  FUZZ_CHECK(crew.SetAirlockBox(1, kBox[0], kBox[1], kBox[2], kBox[3], kBox[4], kBox[5]) == 1,
             "airlock");
  const int seats = in.Byte() % kMaxCrew + 1;
  FUZZ_CHECK(crew.SetSeatCount(seats) == 1, "seats");
  const int aboard = in.Byte() % (seats + 1);
  for (int i = 0; i < aboard; ++i) {
    const std::string name = "Aboard " + std::to_string(i);
    FUZZ_CHECK(crew.AddMember(name.c_str(), 30, 70, 70, "Eng") == 1, name);
  }

  const uint8_t fileMode = in.Byte();
  if (fileMode % 4 != 0) fuzz::WriteFile(kTransferFile, in.Bytes(in.Word() % 512));

  std::string made;
  const int vessels = in.Byte() % 5;
  for (int k = 0; k < vessels; ++k) {
    const uint8_t kind = in.Byte();
    const std::string tail = in.Bytes(in.Word() % 300);
    static const char* const kPrefixes[] = {"UMmuT", "UMmu_", "", "UMmuT"};
    std::string name = NameFrom(kPrefixes[kind % 4] + tail);
    if ((kind % 4) == 3) name = "UMmuT" + ownerName;  // addressed to the receiver
    std::vector<std::string> lines = {"STATUS Landed"};
    if (kind & 0x10) {
      const double age = in.Double(), pulse = in.Double(), weight = in.Double();
      char point[160];
      std::snprintf(point, sizeof point, "DATAPOINT %.17g %.17g %.17g", age, pulse, weight);
      lines.push_back(point);
    }
    OBJHANDLE h = fuzz::Make(name, (kind & 0x20) ? "Visitor" : "UMmu", lines);
    if (h == nullptr) continue;
    const VECTOR3 inside = {0, 0, 15}, outside = {0, 0, 40};
    w.Place(h, owner, (kind & 0x40) ? outside : inside);
    made += " [" + Printable(name) + "]";
  }

  const int scans = in.Byte() % 4 + 1;
  for (int s = 0; s < scans; ++s) {
    w.Frame(0.3);  // every scan looks
    const std::string where =
        "receiver [" + Printable(ownerName) + "], vessels" + made + ", scan " + std::to_string(s);
    const int count = crew.MemberCount();
    const size_t vesselCount = w.Vessels().size();
    const int arrived = crew.ProcessArrivals();
    FUZZ_CHECK(arrived >= 0 && arrived <= 2, where);
    if (arrived == 0) {
      FUZZ_CHECK(crew.MemberCount() == count, where);
      FUZZ_CHECK(w.Vessels().size() == vesselCount, where);
    } else {
      FUZZ_CHECK(crew.MemberCount() == count + 1, where);
      FUZZ_CHECK(w.Vessels().size() == vesselCount - 1, where);
    }
    if (arrived == 2) FUZZ_CHECK(!fuzz::FileExists(kTransferFile), where);
    CheckCrew(crew, owner, where);
    // What the per-frame step then looks up for its message.
    crew.RoleOf(crew.LastEnteredName());
    crew.AgeOf(crew.LastEnteredName());
  }
  return 0;
}
