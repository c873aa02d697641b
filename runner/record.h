// The crew add-on's exchange record as it lies in a file: 104 bytes,
// little-endian, read field by field whatever this machine's byte order.
#pragma once

#include <cstdint>
#include <string>

namespace qorsim {

struct ExchangeRecord {
  std::string name;  // 40 bytes at 0, up to the first zero
  std::string mesh;  // 40 bytes at 40
  int32_t age = 0, pulse = 0, param = 0, weight = 0, reserved = 0, eject = 0;
};

constexpr size_t kExchangeRecordSize = 104;

// Reads the record from a file's bytes; false with a message when they are
// not exactly one record long.
bool ParseExchangeRecord(const std::string& bytes, ExchangeRecord* record, std::string* error);

// The fields by name: name, mesh (texts), age, pulse, param, weight, reserved, eject.
bool IsExchangeField(const std::string& field);
bool IsTextField(const std::string& field);
int32_t IntField(const ExchangeRecord& record, const std::string& field);
std::string TextField(const ExchangeRecord& record, const std::string& field);

}  // namespace qorsim
