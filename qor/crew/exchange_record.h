// The crew exchange files: one CrewExchangeRecord of 104 bytes, integers
// little-endian at fixed offsets, whatever the byte order of the machine.
#pragma once

#include "crew/crew_manager.h"

namespace qor {

constexpr int kExchangeRecordSize = 104;

void EncodeExchangeRecord(const CrewExchangeRecord& record, unsigned char out[kExchangeRecordSize]);
void DecodeExchangeRecord(const unsigned char in[kExchangeRecordSize], CrewExchangeRecord& record);

// The member's numbers of a record, as every writer fills them.
void SetRecordMember(CrewExchangeRecord& record, int age, int pulse, int parameter, int weight,
                     int ejectFlag);

// Writes the shared record to the file (a host working-folder name such as
// "config\UMmutmp.cfg") and reads it back; false unless the file now holds it.
bool WriteExchangeFile(const char* hostName);
// Reads the file's record; false unless it is a plain file of exactly one.
bool ReadExchangeFile(const char* hostName, unsigned char bytes[kExchangeRecordSize]);
// True when the file is gone (or was never there).
bool RemoveExchangeFile(const char* hostName);
// True when the file's folder is there: without it the record is out of
// reach, not gone, and may come back with the folder.
bool ExchangeFolderThere(const char* hostName);
// Takes a record out of the file for good: removed, or else emptied where the
// folder lets nothing be removed. False when the record is still there.
bool ConsumeExchangeFile(const char* hostName);

}  // namespace qor
