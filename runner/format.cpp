/*
 * Reads numbers out of script text and turns values back into text for messages. The two parsers
 * accept a text only when the conversion reaches its end, and leave *v alone when they refuse.
 */
#include "format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qorsim {

bool ParseNumber(const std::string& s, double* v) {
  if (s.empty()) return false;
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  // Trailing text such as 12m stops the conversion early; inf, nan and an overflow such as 1e999
  // fail the finite test.
  if (*end != 0 || !std::isfinite(d)) return false;
  *v = d;
  return true;
}

bool ParseInteger(const std::string& s, long long* v) {
  if (s.empty()) return false;
  // Base 10 is forced otherwise, so 010 is ten, not octal eight; a bare 0x stops at the x and is
  // refused.
  bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  char* end = nullptr;
  long long n = std::strtoll(s.c_str(), &end, hex ? 16 : 10);
  if (*end != 0) return false;
  *v = n;
  return true;
}

std::string Fmt(double v) {
  char buf[64];
  // Negative zero equals 0, so it is replaced by plain 0.0 here.
  std::snprintf(buf, sizeof buf, "%.10g", v == 0 ? 0.0 : v);
  return buf;
}

std::string Exact(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

std::string Fmt(const VECTOR3& v) {
  return "(" + Fmt(v.x) + ", " + Fmt(v.y) + ", " + Fmt(v.z) + ")";
}

std::string Exact(const VECTOR3& v) {
  return "(" + Exact(v.x) + ", " + Exact(v.y) + ", " + Exact(v.z) + ")";
}

std::string Quote(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

std::string Hex(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%06X", v);
  return buf;
}

std::string Count(size_t n, const std::string& thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

bool IsSvgName(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".svg") == 0;
}

}  // namespace qorsim
