// The 104-byte crew exchange record as the crew add-on reads it.
#include "crew/exchange_record.h"

#include <cstring>

#include "module/plain_file.h"

namespace qor {

namespace {

// Goes through uint32_t so that shifting a negative value is well defined: 300 is stored as 2C 01
// 00 00, and -1 as four FF bytes.
void PutInt32(unsigned char* p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  p[0] = static_cast<unsigned char>(u & 0xFF);
  p[1] = static_cast<unsigned char>((u >> 8) & 0xFF);
  p[2] = static_cast<unsigned char>((u >> 16) & 0xFF);
  p[3] = static_cast<unsigned char>((u >> 24) & 0xFF);
}

int32_t GetInt32(const unsigned char* p) {
  // Each byte is widened before its shift; left as a promoted int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(u);
}

}  // namespace

// Two 40-byte texts and six 4-byte integers make up the 104 bytes. The offsets must stay the same
// as in DecodeExchangeRecord.
void EncodeExchangeRecord(const CrewExchangeRecord& r, unsigned char out[kExchangeRecordSize]) {
  std::memcpy(out, r.name, 40);
  std::memcpy(out + 40, r.mesh, 40);
  PutInt32(out + 80, r.age);
  PutInt32(out + 84, r.pulse);
  PutInt32(out + 88, r.parameter);
  PutInt32(out + 92, r.weight);
  PutInt32(out + 96, r.reserved);
  PutInt32(out + 100, r.ejectFlag);
}

void DecodeExchangeRecord(const unsigned char in[kExchangeRecordSize], CrewExchangeRecord& r) {
  // The texts are copied raw, so a record from a file may lack a terminator; PendingRecordInFile
  // looks for one before it compares the name.
  std::memcpy(r.name, in, 40);
  std::memcpy(r.mesh, in + 40, 40);
  r.age = GetInt32(in + 80);
  r.pulse = GetInt32(in + 84);
  r.parameter = GetInt32(in + 88);
  r.weight = GetInt32(in + 92);
  r.reserved = GetInt32(in + 96);
  r.ejectFlag = GetInt32(in + 100);
}

bool WriteExchangeFile(const char* hostName) {
  unsigned char bytes[kExchangeRecordSize];
  EncodeExchangeRecord(SharedExchangeRecord(), bytes);
  if (!WritePlainFile(hostName, bytes, sizeof bytes)) return false;
  // Written is not yet kept: a name that leads to a device swallows it all.
  unsigned char back[kExchangeRecordSize];
  return ReadExchangeFile(hostName, back) && std::memcmp(back, bytes, sizeof bytes) == 0;
}

bool ReadExchangeFile(const char* hostName, unsigned char bytes[kExchangeRecordSize]) {
  bool more = false;
  // The count turns away a shorter file, the flag a longer one.
  return ReadPlainFile(hostName, bytes, kExchangeRecordSize, &more) == kExchangeRecordSize && !more;
}

bool RemoveExchangeFile(const char* hostName) { return RemovePlainFile(hostName); }

bool ExchangeFolderThere(const char* hostName) { return PlainFolderThere(hostName); }

bool ConsumeExchangeFile(const char* hostName) {
  if (RemovePlainFile(hostName)) return true;
  unsigned char bytes[kExchangeRecordSize];
  // An emptied file no longer yields 104 bytes, so a failed read here confirms that the record is
  // gone.
  return EmptyPlainFile(hostName) && !ReadExchangeFile(hostName, bytes);
}

// Name and mesh are left to the caller. Pulse comes before parameter here but after it in
// SpawnCrewVessel; all are ints, so the compiler won't notice a swap.
void SetRecordMember(CrewExchangeRecord& record, int age, int pulse, int parameter, int weight,
                     int ejectFlag) {
  record.age = age;
  record.pulse = pulse;
  record.parameter = parameter;
  record.weight = weight;
  record.reserved = 0;
  record.ejectFlag = ejectFlag;
}

}  // namespace qor
