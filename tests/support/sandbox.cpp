/*
 * Builds a temporary working folder from the examples and built modules, points the shared
 * simulation world at it, and undoes both at the end. The constructor records the current folder
 * before the world is given the new one; the destructor clears the world first, then returns to
 * the recorded folder, then deletes. Relative paths given to the file methods are resolved against
 * the sandbox folder, not the current one.
 */
#include "sandbox.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "world.h"

namespace fs = std::filesystem;

Sandbox::Sandbox(const SandboxOptions& options) {
  previousDir_ = fs::current_path().string();
  std::string pattern = (fs::temp_directory_path() / "qortest-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real path afterwards. On failure dir_
  // stays empty, which keeps the destructor from deleting anything.
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary folder";
    return;
  }
  dir_ = pattern;
  fs::copy(QOR_EXAMPLES_DIR, dir_,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::create_directories(fs::path(dir_) / "modules");
  fs::create_directories(fs::path(dir_) / "config");
  for (const auto& entry : fs::directory_iterator(QOR_MODULE_DIR)) {
    if (!options.crewAddon && entry.path().filename() == "UMmu.dll") continue;
    fs::copy_file(entry.path(), fs::path(dir_) / "modules" / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
  }
  if (!options.soundVariant.empty()) {
    fs::copy_file(fs::path(QOR_PLUGIN_DIR) / options.soundVariant / "OrbiterSound.dll",
                  fs::path(dir_) / "OrbiterSound.dll", fs::copy_options::overwrite_existing);
  }
  std::string error;
  if (!sim::World::Get().SetWorkingFolder(dir_, &error)) ADD_FAILURE() << error;
}

Sandbox::~Sandbox() {
  sim::World::Get().Clear();
  std::error_code ec;
  fs::current_path(previousDir_, ec);
  if (!dir_.empty() && std::getenv("QOR_KEEP_SANDBOX") == nullptr) fs::remove_all(dir_, ec);
}

std::string Sandbox::Path(const std::string& rel) const { return (fs::path(dir_) / rel).string(); }

void Sandbox::WriteFile(const std::string& rel, const std::string& content) const {
  fs::create_directories(fs::path(Path(rel)).parent_path());
  std::ofstream out(Path(rel), std::ios::binary);
  out << content;
}

std::string Sandbox::ReadFile(const std::string& rel) const {
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  std::ifstream in(Path(rel), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Sandbox::Exists(const std::string& rel) const { return fs::exists(Path(rel)); }

void Sandbox::Remove(const std::string& rel) const {
  std::error_code ec;
  fs::remove_all(Path(rel), ec);
}
