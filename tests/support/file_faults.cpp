/*
 * Drops the calling thread's file-permission overrides through raw capability calls, and changes a
 * path's mode for the lifetime of an object.
 */
#include "file_faults.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace filefaults {

bool ObeyPermissions() {
  __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  const unsigned overriding =
      (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
  // These capability numbers are below 32, so data[0] holds them; clearing permitted too keeps
  // them from being raised again.
  data[0].effective &= ~overriding;
  data[0].permitted &= ~overriding;
  data[0].inheritable &= ~overriding;
  return syscall(SYS_capset, &header, data) == 0;
}

Mode::Mode(const std::string& path, unsigned mode) : path_(path) {
  struct stat st;
  // On failure set_ stays false and the destructor changes nothing.
  if (stat(path.c_str(), &st) != 0) return;
  old_ = st.st_mode & 07777;
  set_ = chmod(path.c_str(), mode) == 0;
}

Mode::~Mode() {
  if (set_) chmod(path_.c_str(), old_);
}

}  // namespace filefaults
