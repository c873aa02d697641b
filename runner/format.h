// Numbers as script lines write them, and values as the transcript shows them.
#pragma once

#include <cstddef>
#include <string>

#include "hostapi.h"

namespace qorsim {

// The whole text as a finite number.
bool ParseNumber(const std::string& s, double* v);
// The whole text as an integer, decimal or 0x hexadecimal. Beyond the range
// of long long the value saturates, so that every range check refuses it.
bool ParseInteger(const std::string& s, long long* v);

std::string Fmt(double v);    // as the transcript shows a value: 10 digits, never -0
std::string Exact(double v);  // every digit, for a value that failed a check
std::string Fmt(const VECTOR3& v);
std::string Exact(const VECTOR3& v);
std::string Quote(const std::string& s);                // in double quotes, " and \ escaped
std::string Hex(unsigned v);                            // a colour: 0x0000FF
std::string Count(size_t n, const std::string& thing);  // "1 vessel", "2 vessels"

// A picture's file name: it ends in .svg after at least one character.
bool IsSvgName(const std::string& name);

}  // namespace qorsim
