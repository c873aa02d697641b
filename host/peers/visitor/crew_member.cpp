/*
 * Turns crew members into saved-line tokens and record names, and reads them back. Both readers
 * only split their text; MakeMember then builds the member, so cutting, replacing and clamping
 * follow one set of rules. The token reader refuses numbers out of range, while the record reader
 * lets them be clamped. No state is kept between calls, and a caller's member is written only on
 * success.
 */
#include "crew_member.h"

#include <cstdio>
#include <cstring>

namespace visitor {

namespace {

bool IsLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A saved line ends at a line break and splits at blanks and tabs, and '_'
// stands for a blank in it: none of these may stay in a role.
char RoleCharacter(char c) {
  // Unsigned, so that bytes from 0x80 up are kept and not taken for negative control codes.
  const unsigned char u = static_cast<unsigned char>(c);
  return (u < 0x20 || u == 0x7F || c == '_') ? ' ' : c;
}

long long Clamp(long long v, long long lo, long long hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A field of a token: 1 to 5 digits and nothing else.
bool ReadNumber(const char* p, size_t length, long long lo, long long hi, int* out) {
  // Five digits at most keep the value within 99999, so it always fits an int.
  if (length == 0 || length > 5) return false;
  long long v = 0;
  for (size_t i = 0; i < length; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    v = v * 10 + (p[i] - '0');
  }
  if (v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

bool MakeMember(const char* role, size_t roleLength, const char* name, size_t nameLength,
                long long age, long long pulse, long long weight, Member* out) {
  // Zeroed first: the loops below copy no terminator and rely on the last byte of each text
  // staying 0.
  Member m = {};
  if (roleLength > static_cast<size_t>(kRoleMax)) roleLength = kRoleMax;
  for (size_t i = 0; i < roleLength; ++i) m.role[i] = RoleCharacter(role[i]);
  if (nameLength > static_cast<size_t>(kNameMax)) nameLength = kNameMax;
  if (nameLength == 0) return false;
  for (size_t i = 0; i < nameLength; ++i) m.name[i] = IsLetterOrDigit(name[i]) ? name[i] : ' ';
  m.age = static_cast<int>(Clamp(age, 1, 140));
  m.pulse = static_cast<int>(Clamp(pulse, 0, 180));
  m.weight = static_cast<int>(Clamp(weight, 5, 300));
  *out = m;
  return true;
}

void FormatToken(const Member& m, char* out, size_t size) {
  // With no room nothing would be written, and the loop below would read an unterminated buffer.
  if (size == 0) return;
  std::snprintf(out, size, "%s-%s-%d-%d-%d", m.role, m.name, m.age, m.pulse, m.weight);
  for (char* c = out; *c != '\0'; ++c) {
    if (*c == ' ') *c = '_';
  }
}

bool ParseToken(const char* token, size_t length, Member* out) {
  if (length > static_cast<size_t>(kTokenMax)) return false;
  // The five fields between the dashes.
  const char* field[5];
  size_t fieldLength[5];
  int fields = 0;
  size_t start = 0;
  // Runs one past the last character so that the end of the token closes the fifth field as a dash
  // would. A member without a role starts with a dash, which gives an empty first field.
  for (size_t i = 0; i <= length; ++i) {
    if (i < length && token[i] != '-') continue;
    // A sixth field is refused before it could be stored past the arrays.
    if (fields == 5) return false;
    field[fields] = token + start;
    fieldLength[fields] = i - start;
    ++fields;
    start = i + 1;
  }
  if (fields != 5) return false;
  char name[kNameMax + 1] = {};
  size_t nameLength = fieldLength[1] < static_cast<size_t>(kNameMax) ? fieldLength[1] : kNameMax;
  for (size_t i = 0; i < nameLength; ++i) name[i] = field[1][i] == '_' ? ' ' : field[1][i];
  int age = 0, pulse = 0, weight = 0;
  if (!ReadNumber(field[2], fieldLength[2], 1, 140, &age) ||
      !ReadNumber(field[3], fieldLength[3], 0, 180, &pulse) ||
      !ReadNumber(field[4], fieldLength[4], 5, 300, &weight)) {
    return false;
  }
  return MakeMember(field[0], fieldLength[0], name, nameLength, age, pulse, weight, out);
}

void FormatRecordName(const Member& m, char* out, size_t size) {
  if (m.role[0] != '\0') {
    std::snprintf(out, size, "UMmu_%s-%s", m.role, m.name);
  } else {
    std::snprintf(out, size, "UMmu_%s", m.name);
  }
}

bool MemberFromRecord(const char* text, long long age, long long pulse, long long weight,
                      Member* out) {
  if (std::strncmp(text, "UMmu_", 5) != 0) return false;
  const char* tail = text + 5;
  // The first dash ends the role; later ones fall into the name and become blanks there:
  // "UMmu_CDR-Ann-Lee" gives role "CDR" and name "Ann Lee".
  const char* dash = std::strchr(tail, '-');
  const char* role = dash != nullptr ? tail : "";
  const size_t roleLength = dash != nullptr ? static_cast<size_t>(dash - tail) : 0;
  const char* name = dash != nullptr ? dash + 1 : tail;
  return MakeMember(role, roleLength, name, std::strlen(name), age, pulse, weight, out);
}

}  // namespace visitor
