// The crew exchange files: one CrewExchangeRecord of 104 bytes, integers
// little-endian at fixed offsets, whatever the byte order of the machine.
#pragma once

#include "crew/crew_manager.h"

constexpr int kExchangeRecordSize = 104;

void EncodeExchangeRecord(const CrewExchangeRecord& record, unsigned char out[kExchangeRecordSize]);
void DecodeExchangeRecord(const unsigned char in[kExchangeRecordSize], CrewExchangeRecord& record);

// The member's numbers of a record, as every writer fills them.
void SetRecordMember(CrewExchangeRecord& record, int age, int pulse, int parameter, int weight,
                     int ejectFlag);

// Writes the shared record to the file (a host working-folder name such as
// "config\UMmutmp.cfg"); false when the file cannot be written.
bool WriteExchangeFile(const char* hostName);
// Reads the first record of the file into bytes; false when there is none.
bool ReadExchangeFile(const char* hostName, unsigned char bytes[kExchangeRecordSize]);
void RemoveExchangeFile(const char* hostName);
