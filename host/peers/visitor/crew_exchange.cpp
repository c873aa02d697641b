/*
 * Carries one crew member through a small binary file of fixed size. FillRecord turns a Member
 * into an ExchangeRecord, WriteRecordFile lays that out byte by byte and reads it back, and
 * ReadRecordFile rebuilds a record from such a file. FileHoldsMember joins these steps to tell
 * whether a file still holds a given member.
 */
#include "crew_exchange.h"

#include <cstdio>
#include <cstring>

#include "../shared/plain_file.h"

namespace visitor {

#if defined(_WIN32)
const char kEvaFile[] = "config\\UMmutmp.cfg";
const char kTransferFile[] = "config\\UMmutmpT.cfg";
#else
const char kEvaFile[] = "config/UMmutmp.cfg";
const char kTransferFile[] = "config/UMmutmpT.cfg";
#endif

namespace {

constexpr int kParameter = 100;

// Lowest byte first whatever the machine's own order: 300 becomes 2C 01 00 00.
void PutInt32(unsigned char* p, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((u >> (8 * i)) & 0xFF);
}

int32_t GetInt32(const unsigned char* p) {
  uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | p[i];
  return static_cast<int32_t>(u);
}

int32_t Replace(int v, int lo, int hi, int replacement) {
  return (v < lo || v > hi) ? replacement : v;
}

}  // namespace

// One zeroed record for all callers; what one leaves in it, the next finds.
ExchangeRecord& SharedRecord() {
  static ExchangeRecord record = {};
  return record;
}

// Leaves mesh as it was, so the caller has to set it. Out-of-range age and pulse are swapped for
// defaults, not clamped: age 130 becomes 41, not 120.
void FillRecord(const Member& m, ExchangeRecord* r) {
  // The whole field goes to the file, so no tail of a longer earlier name may remain.
  std::memset(r->name, 0, sizeof r->name);
  FormatRecordName(m, r->name, sizeof r->name);
  r->age = Replace(m.age, 0, 120, 41);
  r->pulse = Replace(m.pulse, 0, 140, 60);
  r->parameter = kParameter;
  r->weight = m.weight;
  r->reserved = 0;
  r->eject = 0;
}

// Changes out only when it returns Whole.
FileContent ReadRecordFile(const char* path, ExchangeRecord* out) {
  unsigned char raw[kRecordSize];
  bool more = false;
  const long got = peerfile::Read(path, raw, sizeof raw, &more);
  if (got < 0) return FileContent::Missing;
  if (got != kRecordSize || more) return FileContent::NotARecord;
  // The name must end inside its field, as FileHoldsMember runs strcmp on it; the mesh is not
  // checked for this.
  if (std::memchr(raw, '\0', kTextFieldSize) == nullptr) return FileContent::NotARecord;
  std::memcpy(out->name, raw, kTextFieldSize);
  std::memcpy(out->mesh, raw + kTextFieldSize, kTextFieldSize);
  out->age = GetInt32(raw + 80);
  out->pulse = GetInt32(raw + 84);
  out->parameter = GetInt32(raw + 88);
  out->weight = GetInt32(raw + 92);
  out->reserved = GetInt32(raw + 96);
  out->eject = GetInt32(raw + 100);
  return FileContent::Whole;
}

bool WriteRecordFile(const char* path, const ExchangeRecord& r) {
  unsigned char raw[kRecordSize];
  std::memcpy(raw, r.name, kTextFieldSize);
  std::memcpy(raw + kTextFieldSize, r.mesh, kTextFieldSize);
  PutInt32(raw + 80, r.age);
  PutInt32(raw + 84, r.pulse);
  PutInt32(raw + 88, r.parameter);
  PutInt32(raw + 92, r.weight);
  PutInt32(raw + 96, r.reserved);
  PutInt32(raw + 100, r.eject);
  if (peerfile::Write(path, raw, sizeof raw)) {
    // Kept, not only written: a name that leads to a device swallows it all.
    unsigned char back[kRecordSize];
    bool more = false;
    if (peerfile::Read(path, back, sizeof back, &more) == kRecordSize && !more &&
        std::memcmp(back, raw, sizeof raw) == 0) {
      return true;
    }
  }
  std::remove(path);  // half a record must not reach a receiver
  return false;
}

// Replace returns an in-range value unchanged, so equality means in range.
bool CouldHaveTravelled(const ExchangeRecord& r) {
  return r.age == Replace(r.age, 0, 120, 41) && r.pulse == Replace(r.pulse, 0, 140, 60) &&
         r.weight >= 5 && r.weight <= 300;
}

bool FileHoldsMember(const char* path, const Member& m) {
  ExchangeRecord found = {}, ours = {};
  if (ReadRecordFile(path, &found) != FileContent::Whole) return false;
  // Gives ours the same replacements as the written record; a member aged 130 has to match a
  // stored 41.
  FillRecord(m, &ours);
  return std::strcmp(found.name, ours.name) == 0 && found.age == ours.age &&
         found.pulse == ours.pulse && found.weight == ours.weight;
}

}  // namespace visitor
