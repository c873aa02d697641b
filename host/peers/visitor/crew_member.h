// A crew member as the Visitor carries one, and the two texts that carry a
// member to other vessels: the token of a saved line and the name field of an
// exchange record.
#pragma once

#include <cstddef>

namespace visitor {

constexpr int kRoleMax = 4;
constexpr int kNameMax = 25;
// A token as written has at most 42 characters; anything much longer is not
// one of ours, so the reader never copies more than this.
constexpr int kTokenMax = 63;
// "UMmu_" + role + "-" + name, and the record's 40-byte name field.
constexpr int kRecordNameMax = 39;

struct Member {
  char role[kRoleMax + 1];
  char name[kNameMax + 1];
  int age;
  int pulse;
  int weight;  // whole kilograms
};

// The member from parts as they come in from outside: the role cut to 4
// characters with blanks for what a saved line cannot carry; the name cut to
// 25 with blanks for everything but letters and digits; the numbers clamped
// to the roster's ranges. False when no name is left.
bool MakeMember(const char* role, size_t roleLength, const char* name, size_t nameLength,
                long long age, long long pulse, long long weight, Member* out);

// role-name-age-pulse-weight, every blank written as '_'.
void FormatToken(const Member& m, char* out, size_t size);
// Reads a token of exactly `length` characters; false for anything that is
// not five fields with a name and numbers in range.
bool ParseToken(const char* token, size_t length, Member* out);

// "UMmu_" + role + "-" + name ("UMmu_" + name without a role), blanks kept.
void FormatRecordName(const Member& m, char* out, size_t size);
// The member of a record: role and name from its name text, the numbers as
// MakeMember takes them. False unless the text begins with "UMmu_" and yields
// a name.
bool MemberFromRecord(const char* nameText, long long age, long long pulse, long long weight,
                      Member* out);

}  // namespace visitor
