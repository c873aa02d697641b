// A fresh working folder for one test: the built modules in modules/, the
// bundled examples, and optionally the sound add-on. The process works in it
// until the sandbox ends; the folder is removed then.
#pragma once

#include <string>

struct SandboxOptions {
  bool crewAddon = true;     // modules/UMmu.dll present
  std::string soundVariant;  // empty: no OrbiterSound.dll; else a folder of the plugin dir
};

class Sandbox {
 public:
  explicit Sandbox(const SandboxOptions& options = SandboxOptions());
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& Dir() const { return dir_; }
  std::string Path(const std::string& rel) const;  // rel uses '/'
  void WriteFile(const std::string& rel, const std::string& content) const;
  std::string ReadFile(const std::string& rel) const;
  bool Exists(const std::string& rel) const;
  void Remove(const std::string& rel) const;

 private:
  std::string dir_;
  std::string previousDir_;
};
