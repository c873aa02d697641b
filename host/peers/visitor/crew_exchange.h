// The crew exchange files: one 104-byte record each, integers little-endian
// at fixed offsets, as every vessel of the crew protocol reads and writes them.
#pragma once

#include <cstdint>

#include "crew_member.h"

namespace visitor {

constexpr int kRecordSize = 104;
constexpr int kTextFieldSize = 40;

struct ExchangeRecord {
  char name[kTextFieldSize];
  char mesh[kTextFieldSize];
  int32_t age, pulse, parameter, weight, reserved, eject;
};

// Where the working folder keeps them.
extern const char kEvaFile[];       // config\UMmutmp.cfg: a member going out
extern const char kTransferFile[];  // config\UMmutmpT.cfg: a member going across

// One record for the whole module, zeros at first: each write sets what its
// writer sets and leaves the rest, so a transfer carries the last EVA's mesh.
ExchangeRecord& SharedRecord();

// The member's fields as a sender writes them: the age and pulse that the
// crew protocol cannot carry are replaced, the mesh is left alone.
void FillRecord(const Member& m, ExchangeRecord* r);

// Whole: exactly 104 bytes whose name field ends within its 40 bytes.
enum class FileContent { Missing, NotARecord, Whole };
FileContent ReadRecordFile(const char* path, ExchangeRecord* out);
bool WriteRecordFile(const char* path, const ExchangeRecord& r);

// Numbers a sender of the crew protocol writes: travelling age and pulse, a
// weight a roster holds. A record with others was garbled on its way.
bool CouldHaveTravelled(const ExchangeRecord& r);

// The file holds the record FillRecord makes of m.
bool FileHoldsMember(const char* path, const Member& m);

}  // namespace visitor
