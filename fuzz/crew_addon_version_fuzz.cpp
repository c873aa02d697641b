// The crew add-on's version file, with any content or none at all. The
// version is read from the first three characters: without a '.' among them
// it is -1; with one it is a small number, whatever follows.
#include <cmath>
#include <cstring>
#include <string>

#include "crew/crew_addon.h"
#include "fuzz_world.h"

using namespace qor;  // NOLINT: the module under test

namespace {
const char kVersionFile[] = "meshes/UMmu/ver.dtf";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpWorld({});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const bool missing = (in.Byte() & 0x80) != 0;
  const std::string content = in.Rest();
  if (missing) {
    fuzz::RemoveFile(kVersionFile);
  } else {
    fuzz::WriteFile(kVersionFile, content);
  }
  const double version = ReadCrewAddonVersion();

  // The first three characters as a text: up to the first NUL among them.
  const std::string head = missing ? "" : content.substr(0, 3).c_str();
  const std::string where =
      "file of " + std::to_string(content.size()) + " bytes, version " + std::to_string(version);
  if (missing || head.find('.') == std::string::npos) {
    FUZZ_CHECK(version == -1, where);
  } else {
    // Two characters around the '.' give at most 99 and at least -10.
    FUZZ_CHECK(std::isfinite(version) && version >= -10 && version <= 99.9, where);
  }
  return 0;
}
