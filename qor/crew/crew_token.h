// The crew token of a scenario line: role-name-age-pulse-weight, joined by
// '-', with every blank written as '_'.
#pragma once

#include <cstddef>

#include "crew/crew_manager.h"

namespace qor {

constexpr int kCrewTokenSize = 400;       // 399 characters and the end mark
constexpr int kCrewTokenValueSize = 300;  // what the writer builds a token in

// Copies the token that starts at p, after blanks and tabs, into token.
// Returns the character after it, or null when it is longer than token holds.
const char* TakeCrewToken(const char* p, char token[kCrewTokenSize]);
// Reads a token into m; false (m cleared) when a field is missing or out of
// range. A crew line's pulse is never 0; a travelling member's may be.
enum TokenPulse { kTokenOfLivingMember, kTokenOfAnyPulse };
bool ReadCrewToken(const char* token, CrewMember& m, TokenPulse pulse = kTokenOfLivingMember);
void WriteCrewToken(const CrewMember& m, char* value, size_t size);

}  // namespace qor
