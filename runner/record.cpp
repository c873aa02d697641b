/*
 * Turns the bytes of a crew exchange file into an ExchangeRecord and gives its fields out by name.
 * A single table ties each number's name to its byte offset and its member, so parsing, name
 * checks and lookup by name agree. The two texts stand outside that table and are handled by name.
 */
#include "record.h"

#include <cstring>
#include <vector>

namespace qorsim {

namespace {

struct IntFieldAt {
  const char* name;
  size_t offset;
  int32_t ExchangeRecord::*member;
};
const IntFieldAt kIntFields[] = {
    {"age", 80, &ExchangeRecord::age},           {"pulse", 84, &ExchangeRecord::pulse},
    {"param", 88, &ExchangeRecord::param},       {"weight", 92, &ExchangeRecord::weight},
    {"reserved", 96, &ExchangeRecord::reserved}, {"eject", 100, &ExchangeRecord::eject},
};

std::string TextAt(const std::vector<unsigned char>& bytes, size_t offset) {
  std::string s;
  // A text that fills all 40 bytes needs no closing zero. The offset must leave 40 bytes in the
  // vector, which the size check in ParseExchangeRecord ensures.
  for (size_t i = offset; i < offset + 40 && bytes[i] != 0; ++i) s += static_cast<char>(bytes[i]);
  return s;
}

int32_t Int32At(const std::vector<unsigned char>& bytes, size_t offset) {
  // Bytes are widened to unsigned before the shifts, so a high top byte cannot overflow a signed
  // int: FF FF FF FF becomes 4294967295, copied bit for bit as -1.
  uint32_t u = static_cast<uint32_t>(bytes[offset]) |
               static_cast<uint32_t>(bytes[offset + 1]) << 8 |
               static_cast<uint32_t>(bytes[offset + 2]) << 16 |
               static_cast<uint32_t>(bytes[offset + 3]) << 24;
  int32_t v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

}  // namespace

bool ParseExchangeRecord(const std::string& text, ExchangeRecord* record, std::string* error) {
  const std::vector<unsigned char> bytes(text.begin(), text.end());
  if (bytes.size() != kExchangeRecordSize) {
    *error = "the file holds " + std::to_string(bytes.size()) + " bytes, not one record of " +
             std::to_string(kExchangeRecordSize);
    return false;
  }
  record->name = TextAt(bytes, 0);
  record->mesh = TextAt(bytes, 40);
  for (const IntFieldAt& f : kIntFields) record->*f.member = Int32At(bytes, f.offset);
  return true;
}

bool IsTextField(const std::string& field) { return field == "name" || field == "mesh"; }

bool IsExchangeField(const std::string& field) {
  if (IsTextField(field)) return true;
  for (const IntFieldAt& f : kIntFields)
    if (field == f.name) return true;
  return false;
}

int32_t IntField(const ExchangeRecord& record, const std::string& field) {
  for (const IntFieldAt& f : kIntFields)
    if (field == f.name) return record.*f.member;
  // Text fields and unknown names also give 0, like a stored zero; IsExchangeField and IsTextField
  // tell these apart.
  return 0;
}

std::string TextField(const ExchangeRecord& record, const std::string& field) {
  return field == "name" ? record.name : record.mesh;
}

}  // namespace qorsim
