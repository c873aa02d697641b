// Faults of the working folder that a user's machine produces: a folder or a
// file that refuses to be written or removed. Run as root, as CI runs, the
// process must first give up what lets root ignore such refusals.
#pragma once

#include <string>

namespace filefaults {

// From now on this process obeys file permissions as an ordinary user does
// (root's overriding capabilities are dropped for good). False when the
// system would not let go of them. For a process of its own.
bool ObeyPermissions();

// Gives a file or folder the permission bits `mode` while it lives, and its
// old ones back after.
class Mode {
 public:
  Mode(const std::string& path, unsigned mode);
  ~Mode();
  Mode(const Mode&) = delete;
  Mode& operator=(const Mode&) = delete;

 private:
  std::string path_;
  unsigned old_ = 0;
  bool set_ = false;
};

}  // namespace filefaults
