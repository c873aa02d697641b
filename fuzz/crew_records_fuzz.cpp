// The crew record reader on arbitrary lines, against rosters in any state: a
// fresh crew manager per input, bound to a plain vessel, with a seat count
// and members aboard taken from the input, its first-line reset done or still
// to come. After every line: the result is what the line allows, the roster
// holds only valid members within its seats, the total weight is theirs, the
// vessel's empty mass is its own plus the crew, and the crew airlock
// publishes seat count minus count. At the end the roster, written in the
// record format and read back by another manager, comes back the same.
//
// Input: seat count (byte % 100 + 1), members aboard (byte % (seats + 1)),
// reset already done (byte & 1), then the lines, '\n' between them.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "crew/crew_manager.h"
#include "fuzz_world.h"

using namespace qor;  // NOLINT: the module under test

namespace {

constexpr double kOwnerMass = 10000.0;

std::string Describe(const CrewManager& crew) {
  std::string s = "count " + std::to_string(crew.MemberCount()) + " of " +
                  std::to_string(crew.SeatCount()) + ":";
  for (int i = 0; i < crew.MemberCount(); ++i) {
    const CrewMember* m = crew.Slot(i);
    s += " [" + std::string(m->role) + "|" + m->name + "|" + std::to_string(m->age) + "|" +
         std::to_string(m->pulse) + "|" + std::to_string(m->weight) + "]";
  }
  return s;
}

bool ValidName(const char* name) {
  const void* end = std::memchr(name, '\0', kCrewNameSize);
  if (end == nullptr) return false;
  const size_t n = static_cast<const char*>(end) - name;
  if (n < 1 || n > static_cast<size_t>(kCrewNameMaxAdd)) return false;
  for (size_t i = 0; i < n; ++i) {
    const char c = name[i];
    const bool ok =
        c == ' ' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!ok) return false;
  }
  return true;
}

void CheckRoster(const CrewManager& crew, OBJHANDLE owner, const std::string& line) {
  const std::string where = "after line \"" + line + "\": " + Describe(crew);
  FUZZ_CHECK(crew.Ready(), where);
  FUZZ_CHECK(crew.MemberCount() >= 0 && crew.MemberCount() <= crew.SeatCount(), where);
  FUZZ_CHECK(crew.SeatCount() >= 1 && crew.SeatCount() <= kMaxCrew, where);
  double sum = 0;
  for (int i = 0; i < crew.MemberCount(); ++i) {
    const CrewMember* m = crew.Slot(i);
    FUZZ_CHECK(m != nullptr, where);
    FUZZ_CHECK(ValidName(m->name), where);
    FUZZ_CHECK(std::memchr(m->role, '\0', kCrewRoleSize) != nullptr, where);
    FUZZ_CHECK(m->age >= 1 && m->age <= 140, where);
    FUZZ_CHECK(m->pulse >= 0 && m->pulse <= 180, where);
    FUZZ_CHECK(m->weight >= 5 && m->weight <= 300, where);
    sum += m->weight;
  }
  FUZZ_CHECK(crew.Slot(crew.MemberCount()) == nullptr, where);
  FUZZ_CHECK(crew.TotalWeight() == sum, where);
  FUZZ_CHECK(std::fabs(sim::World::Get().EmptyMass(owner) - (kOwnerMass + sum)) <= 1e-6, where);
  const CrewLink* link = crew.Link();
  FUZZ_CHECK(link != nullptr, where);
  for (const sim::AttachmentView& a : sim::World::Get().Attachments(owner)) {
    if (a.handle != link->airlockAttachment) continue;
    FUZZ_CHECK(a.rot.z == crew.SeatCount() - crew.MemberCount(), where);
    FUZZ_CHECK(a.rot.y == 0, where);
  }
}

bool HasCrewKey(const std::string& line) {
  static const char kKey[] = "UMMUCREW";
  if (line.size() < 8) return false;
  for (int i = 0; i < 8; ++i) {
    char c = line[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kKey[i]) return false;
  }
  return true;
}

// A fresh manager for the owner: bound, Airlock1-like box, this seat count.
void BindFresh(CrewManager& crew, OBJHANDLE owner, int seats) {
  FUZZ_CHECK(crew.Bind(owner) == 1, "bind");
  FUZZ_CHECK(crew.SetAirlockBox(0, -1, 1, -1, 1, -1, 1) == 1, "airlock");
  FUZZ_CHECK(crew.SetSeatCount(seats) == 1, "seats");
}

// The roster as crew record lines, blanks written as '_'.
std::vector<std::string> AsRecords(const CrewManager& crew) {
  std::vector<std::string> lines;
  for (int i = 0; i < crew.MemberCount(); ++i) {
    const CrewMember* m = crew.Slot(i);
    std::string value = std::string(m->role) + "-" + m->name + "-" + std::to_string(m->age) + "-" +
                        std::to_string(m->pulse) + "-" +
                        std::to_string(static_cast<int>(m->weight));
    for (char& c : value) {
      if (c == ' ') c = '_';
    }
    lines.push_back("UMMUCREW " + value);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpWorld({"Visitor"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sim::World& w = sim::World::Get();
  w.Clear();
  OBJHANDLE owner = fuzz::Make("Owner", "Visitor", {"STATUS Landed"});
  FUZZ_CHECK(owner != nullptr, "owner");
  FUZZ_CHECK(w.EmptyMass(owner) == kOwnerMass, "owner mass");

  fuzz::Input in(data, size);
  const int seats = in.Byte() % kMaxCrew + 1;
  const int aboard = in.Byte() % (seats + 1);
  const bool resetDone = (in.Byte() & 1) != 0;

  CrewManager crew;
  BindFresh(crew, owner, seats);
  for (int i = 0; i < aboard; ++i) {
    const std::string name = "Aboard " + std::to_string(i);
    FUZZ_CHECK(crew.AddMember(name.c_str(), 20 + i, 60 + i, 50 + i, i % 2 ? "Eng" : nullptr) == 1,
               name);
  }
  bool firstLine = true;
  if (resetDone) {
    FUZZ_CHECK(crew.LoadCrewRecord("STATUS Landed") == 0, "a host line");
    FUZZ_CHECK(crew.MemberCount() == 0, "the first line resets the roster");
    firstLine = false;
  }
  CheckRoster(crew, owner, "(set-up)");

  // Lines as the host hands them over: without their line end, cut at a NUL.
  const std::string text = in.Rest();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line =
        std::string(text.c_str() + start, strnlen(text.c_str() + start, end - start));
    const int before = firstLine ? 0 : crew.MemberCount();
    firstLine = false;
    const int taken = crew.LoadCrewRecord(line.c_str());
    FUZZ_CHECK(taken == 0 || taken == 1, line);
    FUZZ_CHECK(crew.MemberCount() == before + taken, line);
    FUZZ_CHECK(taken == 0 || HasCrewKey(line), line);
    CheckRoster(crew, owner, line);
    start = end + 1;
  }

  // Written and read back, the roster is the same, slot by slot.
  CrewManager again;
  BindFresh(again, owner, crew.SeatCount());
  FUZZ_CHECK(again.LoadCrewRecord("STATUS Landed") == 0, "a host line");
  for (const std::string& record : AsRecords(crew)) {
    FUZZ_CHECK(again.LoadCrewRecord(record.c_str()) == 1, record);
  }
  FUZZ_CHECK(again.MemberCount() == crew.MemberCount(), Describe(crew) + " / " + Describe(again));
  for (int i = 0; i < crew.MemberCount(); ++i) {
    const CrewMember* a = crew.Slot(i);
    const CrewMember* b = again.Slot(i);
    const bool same = std::strcmp(a->name, b->name) == 0 && std::strcmp(a->role, b->role) == 0 &&
                      a->age == b->age && a->pulse == b->pulse && a->weight == b->weight;
    FUZZ_CHECK(same, Describe(crew) + " / " + Describe(again));
  }
  return 0;
}
