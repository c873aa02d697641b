// The module names files as the host's working folder knows them, Windows
// style ("config\UMmutmp.cfg"); this maps such a name to the platform's form.
#pragma once

#include <cstddef>

namespace qor {

// Writes the platform form of `name` into buf (always terminated) and returns
// buf, or returns nullptr when it does not fit.
const char* HostPath(const char* name, char* buf, size_t size);

}  // namespace qor
