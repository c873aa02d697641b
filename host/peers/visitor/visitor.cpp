// The visiting ship "Visitor": a ship that lands on a pad, docks, and carries
// a crew of its own in the crew protocol, as the ships users dock to do. Its
// crew code is its own, apart from the base's, so that each side of the
// protocol meets another implementation of the other. Its scenario block
// gives it, in any order:
//   ATTACH ID X Y Z        a point by which it hangs on a parent, at (X, Y, Z),
//                          facing down
//   CREWLOCK DOOR XMIN XMAX YMIN YMAX ZMIN ZMAX SEATS
//                          a crew airlock "UMmu": door (0 closed), box in the
//                          ship's frame. The first one's SEATS is the ship's
//                          seat count (at most 100); every crew airlock
//                          publishes (door, 0, SEATS - members aboard)
//   UMMUCREW role-name-age-pulse-weight
//                          a member aboard; blanks written as '_'
//   UMMUTRANSFER role-name-age-pulse-weight UMmuT<receiver>
//                          a member sent across, not yet seen to arrive
//   UMMUTRANSFER role-name-age-pulse-weight
//                          a member on the way back, waiting for a free seat
// Every other line is the host's. Members beyond the seats wait for one.
//
// Crew: every quarter second of simulated time it checks its own waiting
// transfer, seats members on the way back, and, with a crew airlock open and
// a seat free, takes in a transfer vessel "UMmuT" + its name with the record
// of config\UMmutmpT.cfg. A member it sends goes to the vessel docked at its
// first docking port with a mate, else out by EVA (config\UMmutmp.cfg).
//
// Keys, with the focus: 1 / 2 next / previous member, A open or close the
// crew airlocks, S ship information, E send the selected member. Each writes
// one line into the host's debug line (texts in visitor_keys.cpp).
#include "visitor.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "crew_member.h"

namespace visitor {

namespace {

constexpr int kLineSize = 256;
constexpr double kEmptyMass = 10000.0;

// The host takes a scenario line's key and value as writable texts.
void WriteLine(FILEHANDLE scn, const char* key, const char* value) {
  char k[32];
  char v[kLineSize];
  std::snprintf(k, sizeof k, "%s", key);
  std::snprintf(v, sizeof v, "%s", value);
  oapiWriteScenario_string(scn, k, v);
}

// Shortest text that reads back as the same double, in plain decimal where
// people read it ("10", "0.00005", not "1e+01", "5e-05"); with an exponent
// only for the very small and the very large.
void FormatNumber(double d, char* buf, size_t size) {
  if (d == std::floor(d) && std::fabs(d) < 1e15) {
    std::snprintf(buf, size, "%.0f", d == 0 ? 0.0 : d);
    return;
  }
  if (std::fabs(d) >= 1e-6 && std::fabs(d) < 1e15) {
    for (int decimals = 1; decimals <= 24; ++decimals) {
      std::snprintf(buf, size, "%.*f", decimals, d);
      if (std::strtod(buf, nullptr) == d) return;
    }
  }
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, size, "%.*g", precision, d);
    if (std::strtod(buf, nullptr) == d) return;
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool KeyIs(const char* line, const char* key) {
  const size_t n = std::strlen(key);
  return std::strncmp(line, key, n) == 0 && IsBlank(line[n]);
}

// Reads exactly `count` numbers after the key; nothing else may follow.
bool ReadNumbers(const char* text, double* out, int count) {
  const char* p = text;
  for (int i = 0; i < count; ++i) {
    char* end = nullptr;
    out[i] = std::strtod(p, &end);
    if (end == p || !std::isfinite(out[i])) return false;
    p = end;
  }
  while (IsBlank(*p)) ++p;
  return *p == '\0';
}

// The next word of a line: its start and length; p moves past it.
size_t NextWord(const char*& p, const char** word) {
  while (IsBlank(*p)) ++p;
  *word = p;
  size_t n = 0;
  while (p[n] != '\0' && !IsBlank(p[n])) ++n;
  p += n;
  return n;
}

bool RestIsBlank(const char* p) {
  while (IsBlank(*p)) ++p;
  return *p == '\0';
}

}  // namespace

void Visitor::clbkSetClassCaps(FILEHANDLE) {
  SetSize(20.0);
  SetEmptyMass(kEmptyMass);
}

void Visitor::clbkLoadStateEx(FILEHANDLE scn, void* status) {
  char* line = nullptr;
  while (oapiReadScenario_nextline(scn, line)) {
    if (KeyIs(line, "ATTACH") && ReadAttach(line + 6)) continue;
    if (KeyIs(line, "CREWLOCK") && ReadCrewLock(line + 8)) continue;
    if (KeyIs(line, "UMMUCREW") && ReadCrewLine(line + 8)) continue;
    if (KeyIs(line, "UMMUTRANSFER") && ReadTransferLine(line + 12)) continue;
    ParseScenarioLineEx(line, status);
  }
  // The seat count is known only now: who has none waits for one.
  while (CrewCount() > Seats() && ReturningCount() < kMaxCrew) {
    returning_.push_back(crew_.back());
    Leave(CrewCount() - 1);
  }
  Publish();
}

void Visitor::clbkPostCreation() {
  if (pending_ != nullptr) CheckLoadedPendingTransfer();
}

void Visitor::clbkSaveState(FILEHANDLE scn) {
  SaveDefaultState(scn);
  char value[kLineSize];
  for (ATTACHMENTHANDLE point : points_) {
    VECTOR3 pos, dir, rot;
    GetAttachmentParams(point, pos, dir, rot);
    char x[32], y[32], z[32];
    FormatNumber(pos.x, x, sizeof(x));
    FormatNumber(pos.y, y, sizeof(y));
    FormatNumber(pos.z, z, sizeof(z));
    std::snprintf(value, sizeof(value), "%s %s %s %s", GetAttachmentId(point), x, y, z);
    WriteLine(scn, "ATTACH", value);
  }
  for (const CrewLock& l : locks_) {
    const double v[8] = {l.door,   l.box[0], l.box[1], l.box[2],
                         l.box[3], l.box[4], l.box[5], l.seats};
    char n[8][32];
    for (int k = 0; k < 8; ++k) FormatNumber(v[k], n[k], sizeof(n[k]));
    std::snprintf(value, sizeof(value), "%s %s %s %s %s %s %s %s", n[0], n[1], n[2], n[3], n[4],
                  n[5], n[6], n[7]);
    WriteLine(scn, "CREWLOCK", value);
  }
  // A transfer whose vessel is already gone has arrived or comes back: it is
  // never saved as waiting.
  SettleGonePendingTransfer();
  SaveCrewLines(scn);
}

void Visitor::SaveCrewLines(FILEHANDLE scn) const {
  char token[kTokenMax + 1];
  char value[kLineSize];
  for (const Member& m : crew_) {
    FormatToken(m, token, sizeof token);
    WriteLine(scn, "UMMUCREW", token);
  }
  if (pending_ != nullptr) {
    FormatToken(pending_->member, token, sizeof token);
    std::snprintf(value, sizeof value, "%s %s", token, pending_->vesselName);
    WriteLine(scn, "UMMUTRANSFER", value);
  }
  for (const Member& m : returning_) {
    FormatToken(m, token, sizeof token);
    WriteLine(scn, "UMMUTRANSFER", token);
  }
}

bool Visitor::ReadAttach(const char* text) {
  if (points_.size() >= static_cast<size_t>(kMaxPoints)) return false;
  while (IsBlank(*text)) ++text;
  char id[64];
  int used = 0;
  if (std::sscanf(text, "%63s%n", id, &used) != 1) return false;
  double p[3];
  if (!ReadNumbers(text + used, p, 3)) return false;
  points_.push_back(
      CreateAttachment(true, _V(p[0], p[1], p[2]), _V(0, -1, 0), _V(0, 0, 1), id, false));
  return true;
}

bool Visitor::ReadCrewLock(const char* text) {
  if (locks_.size() >= static_cast<size_t>(kMaxPoints)) return false;
  double v[8];
  if (!ReadNumbers(text, v, 8)) return false;
  locks_.push_back(CrewLock{});
  CrewLock& l = locks_.back();
  l.door = v[0];
  for (int k = 0; k < 6; ++k) l.box[k] = v[1 + k];
  l.seats = v[7];
  l.point = CreateAttachment(false, _V(v[1], v[2], v[3]), _V(v[4], v[5], v[6]), _V(v[0], 0, v[7]),
                             "UMmu", false);
  return true;
}

bool Visitor::ReadCrewLine(const char* text) {
  const char* token = nullptr;
  const size_t length = NextWord(text, &token);
  Member m;
  if (!RestIsBlank(text) || !ParseToken(token, length, &m)) return false;
  if (CrewCount() + ReturningCount() >= kMaxCrew) return false;
  Board(m);
  return true;
}

bool Visitor::ReadTransferLine(const char* text) {
  const char* token = nullptr;
  const size_t length = NextWord(text, &token);
  const char* transferVessel = nullptr;
  const size_t vesselLength = NextWord(text, &transferVessel);
  Member m;
  if (!RestIsBlank(text) || !ParseToken(token, length, &m)) return false;
  if (CrewCount() + ReturningCount() >= kMaxCrew) return false;
  if (vesselLength == 0) {
    returning_.push_back(m);
    return true;
  }
  // Only one transfer can wait in a world.
  if (pending_ != nullptr || vesselLength <= 5 || vesselLength >= sizeof pending_->vesselName ||
      std::strncmp(transferVessel, "UMmuT", 5) != 0) {
    return false;
  }
  pending_.reset(new PendingTransfer{});
  pending_->member = m;
  std::memcpy(pending_->vesselName, transferVessel, vesselLength);
  pending_->vesselName[vesselLength] = '\0';
  return true;
}

int Visitor::Seats() const {
  if (locks_.empty()) return 0;
  const double s = locks_[0].seats;
  if (!(s >= 1)) return 0;
  return s >= kMaxCrew ? kMaxCrew : static_cast<int>(s);
}

bool Visitor::DoorOpen() const {
  for (const CrewLock& l : locks_) {
    if (l.door != 0) return true;
  }
  return false;
}

void Visitor::SetDoors(double door) {
  for (CrewLock& l : locks_) l.door = door;
  Publish();
}

void Visitor::Publish() const {
  if (locks_.empty()) return;
  const double seats = locks_[0].seats < kMaxCrew ? locks_[0].seats : kMaxCrew;
  const double free = seats - CrewCount();
  for (const CrewLock& l : locks_) {
    SetAttachmentParams(l.point, _V(l.box[0], l.box[1], l.box[2]), _V(l.box[3], l.box[4], l.box[5]),
                        _V(l.door, 0, free));
  }
}

void Visitor::Board(const Member& m) {
  if (CrewCount() >= kMaxCrew) return;
  crew_.push_back(m);
  SetEmptyMass(GetEmptyMass() + m.weight);
  Publish();
}

void Visitor::Leave(int slot) {
  if (slot < 0 || slot >= CrewCount()) return;
  SetEmptyMass(GetEmptyMass() - crew_[slot].weight);
  crew_.erase(crew_.begin() + slot);
  if (selected_ >= CrewCount()) selected_ = 0;
  Publish();
}

void Visitor::ComeBack(const Member& m) {
  if (SeatFree()) {
    Board(m);
    Say("%s is back aboard %s", m.name, GetName());
  } else if (ReturningCount() < kMaxCrew + 1) {
    returning_.push_back(m);
    Say("%s waits for a free seat aboard %s", m.name, GetName());
  }
}

void Visitor::SeatReturningMembers() {
  while (!returning_.empty() && SeatFree()) {
    const Member m = returning_.front();
    returning_.erase(returning_.begin());
    Board(m);
    Say("%s is back aboard %s", m.name, GetName());
  }
}

void Visitor::Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (message_ == nullptr) message_.reset(new char[kMessageSize]());
  std::vsnprintf(message_.get(), kMessageSize, format, args);
  va_end(args);
  if (!focus_) return;
  char* line = oapiDebugString();
  if (line != nullptr) std::snprintf(line, kMessageSize, "%s", message_.get());
}

void Visitor::clbkFocusChanged(bool getfocus, OBJHANDLE, OBJHANDLE) {
  focus_ = getfocus;
  if (message_ == nullptr || message_[0] == '\0') return;
  char* line = oapiDebugString();
  if (line == nullptr) return;
  // Our line goes with the focus, as every vessel's does.
  std::snprintf(line, kMessageSize, "%s", getfocus ? message_.get() : "");
}

}  // namespace visitor

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return new visitor::Visitor(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL* vessel) { delete static_cast<visitor::Visitor*>(vessel); }

DLLCLBK int GetModuleVersion() {
  char built[] = "Apr 25 2006";  // the host takes the date as a writable text
  return Date2Int(built);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) InitLib(instance);
  return TRUE;
}
