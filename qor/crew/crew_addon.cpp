// What the base learns of the crew add-on from its files: that its module
// file is there, and its version.
#include "crew/crew_addon.h"

#include <cstdio>
#include <cstring>

#include "module/plain_file.h"

namespace qor {

namespace {

// Reads a part of the version as "%i"; a part that does not parse counts as 0.
int ReadPart(const char* text) {
  int v = 0;
  if (std::sscanf(text, "%i", &v) != 1) return 0;
  return v;
}

}  // namespace

bool CrewAddonModulePresent() {
  unsigned char none[1];
  return ReadPlainFile("modules\\UMmu.dll", none, 0, nullptr) >= 0;
}

double ReadCrewAddonVersion() {
  unsigned char raw[16] = {};
  const long got = ReadPlainFile("meshes\\UMmu\\ver.dtf", raw, sizeof raw, nullptr);
  if (got < 0) return -1;
  const size_t n = static_cast<size_t>(got);

  char text[4] = {};
  for (size_t i = 0; i < 3 && i < n; ++i) text[i] = static_cast<char>(raw[i]);
  char* dot = std::strchr(text, '.');
  if (dot == nullptr) return -1;
  *dot = '\0';
  int major = ReadPart(text);
  int minor = ReadPart(dot + 1);
  if (minor >= 0 && minor <= 9) return major + minor / 10.0;
  return major - 1;
}

}  // namespace qor
