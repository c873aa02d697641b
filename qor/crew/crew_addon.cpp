// What the base learns of the crew add-on from its files: that its module
// file is there, and its version.
#include "crew/crew_addon.h"

#include <cstdio>
#include <cstring>

#include "module/host_path.h"

namespace {

// Reads a part of the version as "%i"; a part that does not parse counts as 0.
int ReadPart(const char* text) {
  int v = 0;
  if (std::sscanf(text, "%i", &v) != 1) return 0;
  return v;
}

}  // namespace

bool CrewAddonModulePresent() {
  char path[512];
  if (HostPath("modules\\UMmu.dll", path, sizeof path) == nullptr) return false;
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

double ReadCrewAddonVersion() {
  char path[512];
  if (HostPath("meshes\\UMmu\\ver.dtf", path, sizeof path) == nullptr) return -1;
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return -1;
  char raw[16] = {};
  size_t n = std::fread(raw, 1, sizeof raw, f);
  std::fclose(f);

  char text[4] = {};
  for (size_t i = 0; i < 3 && i < n; ++i) text[i] = raw[i];
  char* dot = std::strchr(text, '.');
  if (dot == nullptr) return -1;
  *dot = '\0';
  int major = ReadPart(text);
  int minor = ReadPart(dot + 1);
  if (minor >= 0 && minor <= 9) return major + minor / 10.0;
  return major - 1;
}
