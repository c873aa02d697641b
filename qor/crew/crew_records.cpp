// The crew roster in the scenario: one "UMMUCREW" line per member, value
// role-name-age-pulse-weight with every blank written as '_'.
#include <cstdio>
#include <cstring>

#include "crew/crew_manager.h"
#include "crew/crew_text.h"
#include "crew/crew_token.h"
#include "layout/base_layout.h"

namespace qor {

namespace {

constexpr int kRecordRoleLength = 4;
constexpr int kRecordNumberLength = 5;

// What a crew line must hold to be read; a pulse of 0 (a dead member, which
// the roster allows) is not.
constexpr CrewRange kRecordAge = {1, 140};
constexpr CrewRange kRecordPulse = {1, 180};
constexpr CrewRange kRecordWeight = {5, 300};

bool IsTokenEnd(char c) { return c == '\0' || CrewIsBlank(c) || c == '\r' || c == '\n'; }

bool HasCrewKey(const char* line) {
  for (int i = 0; i < layout::kCrewLineKeyLength; ++i) {
    if (line[i] == '\0' || CrewUpper(line[i]) != layout::kCrewLineKey[i]) return false;
  }
  return true;
}

// Copies at most `max` characters of src into dst, ending at the first '-'.
void CopyField(char* dst, const char* src, int max) {
  int n = 0;
  while (n < max && src[n] != '\0' && src[n] != '-') {
    dst[n] = src[n];
    ++n;
  }
  dst[n] = '\0';
}

// An optional sign and digits; stops at the first other character; no
// leading digit reads as 0. The field is at most five characters long, so
// the value cannot overflow.
int ReadDecimal(const char* s) {
  int sign = 1;
  if (*s == '+' || *s == '-') {
    if (*s == '-') sign = -1;
    ++s;
  }
  int value = 0;
  while (*s >= '0' && *s <= '9') {
    value = value * 10 + (*s - '0');
    ++s;
  }
  return sign * value;
}

// Reads the number that follows the '-' at `dash`; false when out of range.
bool ReadNumberField(const char* dash, CrewRange range, int* value) {
  char field[kRecordNumberLength + 1];
  CopyField(field, dash + 1, kRecordNumberLength);
  *value = ReadDecimal(field);
  return *value >= range.low && *value <= range.high;
}

}  // namespace

const char* TakeCrewToken(const char* p, char token[kCrewTokenSize]) {
  while (CrewIsBlank(*p)) ++p;
  int length = 0;
  while (!IsTokenEnd(p[length])) {
    if (length == kCrewTokenSize - 1) return nullptr;  // longer than the reader holds
    token[length] = p[length];
    ++length;
  }
  token[length] = '\0';
  return p + length;
}

bool ReadCrewToken(const char* token, CrewMember& m, TokenPulse pulseRule) {
  std::memset(&m, 0, sizeof m);
  if (token[0] != '-') CopyField(m.role, token, kRecordRoleLength);
  CrewCleanRole(m.role);

  int age = 0;
  int pulse = 0;
  int weight = 0;
  const char* nameDash = std::strchr(token, '-');
  const char* ageDash = nameDash != nullptr ? std::strchr(nameDash + 1, '-') : nullptr;
  const char* pulseDash = ageDash != nullptr ? std::strchr(ageDash + 1, '-') : nullptr;
  const char* weightDash = pulseDash != nullptr ? std::strchr(pulseDash + 1, '-') : nullptr;

  bool accepted = nameDash != nullptr;
  if (accepted) {
    CopyField(m.name, nameDash + 1, kCrewNameMaxAdd);
    for (char* c = m.name; *c != '\0'; ++c) {
      if (!CrewIsAlnum(*c)) *c = ' ';  // '_' and punctuation alike
    }
    accepted = m.name[0] != '\0';
  }
  accepted = accepted && ageDash != nullptr && ReadNumberField(ageDash, kRecordAge, &age);
  const CrewRange pulseRange = pulseRule == kTokenOfAnyPulse ? kRosterPulse : kRecordPulse;
  accepted = accepted && pulseDash != nullptr && ReadNumberField(pulseDash, pulseRange, &pulse);
  accepted =
      accepted && weightDash != nullptr && ReadNumberField(weightDash, kRecordWeight, &weight);

  if (!accepted) {
    std::memset(&m, 0, sizeof m);
    return false;
  }
  m.age = age;
  m.pulse = pulse;
  m.weight = weight;
  return true;
}

void WriteCrewToken(const CrewMember& m, char* value, size_t size) {
  std::snprintf(value, size, "%s-%s-%i-%i-%i", m.role, m.name, m.age, m.pulse,
                static_cast<int>(m.weight));
  for (char* c = value; *c != '\0'; ++c) {
    if (*c == ' ') *c = '_';
  }
}

int CrewManager::SaveCrewRecords(FILEHANDLE scn) const {
  if (!Ready() || count_ < 1 || scn == nullptr) return 0;
  for (int i = 0; i < count_; ++i) {
    char value[kCrewTokenValueSize];
    WriteCrewToken(roster_[i], value, sizeof value);
    char key[sizeof layout::kCrewLineKey];  // the host takes the key as a writable text
    std::memcpy(key, layout::kCrewLineKey, sizeof key);
    oapiWriteScenario_string(scn, key, value);
  }
  return 1;
}

int CrewManager::LoadCrewRecord(const char* line) {
  if (!Ready() || line == nullptr) return 0;

  // The first line of the block, whatever it holds, replaces the set-up crew.
  if (loadedLineCounter_ == -1) {
    if (owner_ != nullptr) oapiSetEmptyMass(owner_, oapiGetEmptyMass(owner_) - totalWeight_);
    std::memset(roster_, 0, sizeof roster_);
    count_ = 0;
    totalWeight_ = 0;
    loadedLineCounter_ = 0;
    PublishSeats();
  }

  if (count_ >= seatCount_) return 0;
  if (!HasCrewKey(line)) return 0;

  char token[kCrewTokenSize];
  if (TakeCrewToken(line + layout::kCrewLineKeyLength, token) == nullptr) return 0;
  CrewMember& slot = roster_[count_];
  if (!ReadCrewToken(token, slot)) return 0;  // the slot is left clear

  // The member's weight is carried as the set-up crew's was, so that the empty
  // mass stays the empty base plus the crew aboard.
  totalWeight_ += slot.weight;
  if (owner_ != nullptr) oapiSetEmptyMass(owner_, oapiGetEmptyMass(owner_) + slot.weight);
  ++loadedLineCounter_;
  ++count_;
  PublishSeats();
  return 1;
}

}  // namespace qor
