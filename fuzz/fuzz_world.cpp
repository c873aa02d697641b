/*
 * Gives a fuzz target a private temporary folder, a host whose vessel classes are already loaded,
 * and small helpers for files, vessels and failures. SetUpWorld has to run first, since it fills
 * the folder name that Path puts before every relative name. Trouble during set-up exits with
 * status 2, while a failed check aborts.
 */
#include "fuzz_world.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace fuzz {
namespace {

std::string g_folder;

void RemoveFolder() {
  std::error_code ec;
  if (!g_folder.empty()) fs::remove_all(g_folder, ec);
}

// The last input's world ends as a simulation ends: every vessel through ovcExit.
void EndWorld() { sim::World::Get().Clear(); }

[[noreturn]] void Stop(const std::string& why) {
  std::fprintf(stderr, "fuzz set-up: %s\n", why.c_str());
  std::exit(2);
}

}  // namespace

void SetUpWorld(std::initializer_list<const char*> classes) {
  std::string pattern = (fs::temp_directory_path() / "qorfuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) Stop("cannot make a temporary folder");
  g_folder = pattern;
  // Registered before the copying, so that a Stop further down still removes the folder. Exit
  // handlers run in reverse order, so EndWorld, registered last, runs before this one.
  std::atexit(RemoveFolder);
  std::error_code ec;
  fs::copy(QOR_EXAMPLES_DIR, g_folder, fs::copy_options::recursive, ec);
  if (ec) Stop("cannot copy the examples: " + ec.message());
  fs::create_directories(fs::path(g_folder) / "modules");
  fs::create_directories(fs::path(g_folder) / "config");
  for (const char* module : {"QOR.dll", "UMmu.dll", "Visitor.dll"}) {
    fs::copy_file(fs::path(QOR_MODULE_DIR) / module, fs::path(g_folder) / "modules" / module, ec);
    if (ec) Stop(std::string("cannot copy ") + module + ": " + ec.message());
  }
  sim::World& w = sim::World::Get();
  std::string error;
  if (!w.SetWorkingFolder(g_folder, &error)) Stop(error);
  for (const char* cls : classes) {
    // A throwaway vessel, LoadQOR for class QOR, makes the host load the class; the Clear below
    // removes it again.
    if (Make(std::string("Load") + cls, cls, {}) == nullptr) Stop(std::string("no class ") + cls);
  }
  w.Clear();
  // Registered once the host exists, so that it runs before the host goes.
  std::atexit(EndWorld);
}

std::string Path(const std::string& rel) { return (fs::path(g_folder) / rel).string(); }

void WriteFile(const std::string& rel, const std::string& content) {
  // Binary mode keeps the input's bytes unchanged, and truncation drops what a longer earlier
  // input left.
  std::ofstream out(Path(rel), std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

void RemoveFile(const std::string& rel) {
  std::error_code ec;
  fs::remove(Path(rel), ec);
}

bool FileExists(const std::string& rel) {
  std::error_code ec;
  return fs::exists(Path(rel), ec);
}

OBJHANDLE Make(const std::string& name, const std::string& className,
               const std::vector<std::string>& lines) {
  std::string error;
  return sim::World::Get().CreateVesselFromLines(name, className, lines, &error);
}

void Fail(const char* check, const std::string& detail) {
  std::fprintf(stderr, "fuzz check failed: %s\n  %s\n", check, detail.c_str());
  std::abort();
}

double Input::Double() {
  uint64_t bits = 0;
  // The first byte is the lowest: 00 00 00 00 00 00 F0 3F gives 1.0.
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(Byte()) << (8 * i);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::string Input::Bytes(size_t n) {
  const size_t left = at_ < size_ ? size_ - at_ : 0;
  // Asking for 5 bytes with 3 left gives 3, so at_ stops at size_.
  if (n > left) n = left;
  std::string s(reinterpret_cast<const char*>(data_ + at_), n);
  at_ += n;
  return s;
}

}  // namespace fuzz
