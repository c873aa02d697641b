/*
 * Prepares the temporary folder a run works in, with the path and file helpers that go with it.
 * Make picks the source folders through FindInstall and checks them and the sound variant before
 * it creates anything, then copies examples, modules and the sound file into a uniquely named
 * folder. Bring must follow a successful Make, since it copies into dir_; both add to runFiles_.
 * FolderKey turns a path into the form LibraryAt tests, and Bring refuses names through that pair.
 * The destructor removes the folder unless it is kept.
 */
#include "working_folder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base_layout.h"
#include "termination.h"

#if defined(_WIN32)
#include "win32.h"  // <windows.h>, as the module sees it
#else
#include <unistd.h>
#endif

namespace qorsim {

namespace fs = std::filesystem;

namespace {

// A new folder of its own under the temporary folder, named qorsim-XXXXXX.
bool MakeUniqueFolder(std::string* made) {
  // The name must end in six X's: mkdtemp demands them and the Windows branch overwrites the same
  // six characters in place.
  std::string pattern = (fs::temp_directory_path() / "qorsim-XXXXXX").string();
#if defined(_WIN32)
  // No mkdtemp: try fresh names until one could be made (create_directory
  // makes it only when it does not yet exist).
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  // The process id is mixed in so that two runs started in the same clock tick try different
  // names.
  unsigned long long seed =
      GetTickCount64() ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 20);
  const size_t tail = pattern.size() - 6;
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (size_t i = 0; i < 6; ++i) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      // The digit comes from the high bits, because the low bits of a generator that wraps at 64
      // bits repeat after a short period.
      pattern[tail + i] = kDigits[(seed >> 33) % 36];
    }
    std::error_code ec;
    // False means either that the name is taken or that the folder cannot be made; both lead to
    // the next name, and after 100 tries the caller is told.
    if (fs::create_directory(pattern, ec)) {
      *made = pattern;
      return true;
    }
  }
  return false;
#else
  if (mkdtemp(pattern.data()) == nullptr) return false;
  *made = pattern;
  return true;
#endif
}

// The folders and plain files under `from` into `to`, which exists. Written
// out, not fs::copy: MinGW's refuses a folder that is there ("File exists").
void CopyTree(const fs::path& from, const fs::path& to, std::error_code* ec) {
  for (auto it = fs::recursive_directory_iterator(from, *ec);
       !*ec && it != fs::recursive_directory_iterator(); it.increment(*ec)) {
    // The path below `from` is kept: scenarios/a.scn under `from` becomes scenarios/a.scn under
    // `to`. The iterator yields a folder before its contents, so the parent is made first.
    const fs::path into = to / it->path().lexically_relative(from);
    if (it->is_directory(*ec)) {
      fs::create_directories(into, *ec);
    } else if (!*ec && it->is_regular_file(*ec)) {
      fs::copy_file(it->path(), into, *ec);
    }
  }
}

// The sound add-on's file in a variant's folder, and in the working folder.
const char kSoundFile[] = "OrbiterSound.dll";

// Where an install keeps qorsim's files, from its bin/: as
// cmake/install.cmake lays the install out.
#ifndef QOR_INSTALL_BIN_TO_PKGLIB
#define QOR_INSTALL_BIN_TO_PKGLIB "../lib/qorsim"
#endif
#ifndef QOR_INSTALL_BIN_TO_PKGDATA
#define QOR_INSTALL_BIN_TO_PKGDATA "../share/qorsim"
#endif

Install BuildTree(const std::string& installDir) {
  const fs::path dir(installDir);
  return {(dir / "modules").string(), (dir / "plugins").string(), (dir / "examples").string()};
}

Install Installed(const std::string& installDir) {
  // Normalising folds the ".." as text: from /opt/q/bin the default gives /opt/q/lib/qorsim.
  const fs::path lib = (fs::path(installDir) / QOR_INSTALL_BIN_TO_PKGLIB).lexically_normal();
  const fs::path data = (fs::path(installDir) / QOR_INSTALL_BIN_TO_PKGDATA).lexically_normal();
  return {(lib / "modules").string(), (lib / "plugins").string(), (data / "examples").string()};
}

// The names of the entries of `dir` that `keep` keeps, in order.
template <typename Keep>
std::vector<std::string> NamesIn(const std::string& dir, Keep keep) {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that is missing or unreadable sets ec at once and gives an empty list, not an error.
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
       it.increment(ec))
    if (keep(it->path())) names.push_back(it->path().filename().string());
  // Directory order is unspecified, so sorting keeps lists and messages the same from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

WorkingFolder::~WorkingFolder() {
  // An empty dir_ means Make created nothing. A folder left half filled by a failed Make is
  // removed here too.
  if (dir_.empty() || keep_) return;
  RemoveOnTermination("");
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

bool WorkingFolder::Make(const FolderOptions& options, std::string* error) {
  const Install install = FindInstall(options.installDir);
  fs::path examples = install.examples, modules = install.modules;
  // FindInstall falls back to the installed layout without looking whether it exists, so the check
  // belongs here.
  if (!fs::is_directory(modules) || !fs::is_directory(examples)) {
    const Install built = BuildTree(options.installDir), installed = Installed(options.installDir);
    *error = "the modules and examples are neither beside qorsim (" + built.modules + ", " +
             built.examples + ") nor installed with it (" + installed.modules + ", " +
             installed.examples + ")";
    return false;
  }
  fs::path sound = fs::path(install.plugins) / options.soundVariant / kSoundFile;
  if (!options.soundVariant.empty() && !fs::is_regular_file(sound)) {
    const std::vector<std::string> variants = SoundVariants(install);
    std::string list;
    for (const std::string& v : variants) list += (list.empty() ? "" : ", ") + v;
    *error = "no sound add-on variant '" + options.soundVariant + "' " +
             (variants.empty() ? "(there are none in " + install.plugins + ")"
                               : "(the variants are " + list + ")");
    return false;
  }
  std::string made;
  if (!MakeUniqueFolder(&made)) {
    *error = "cannot make a working folder in " + fs::temp_directory_path().string();
    return false;
  }
  // Set before the filling starts, so that the destructor knows the folder even when a later step
  // fails.
  dir_ = made;
  keep_ = options.keep;
  if (!keep_) RemoveOnTermination(dir_);
  std::error_code ec;
  CopyTree(examples, dir_, &ec);
  if (!ec) fs::create_directories(fs::path(dir_) / "modules", ec);
  if (!ec) fs::create_directories(fs::path(dir_) / "config", ec);
  for (auto it = fs::directory_iterator(modules, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    if (!options.crewAddon &&
        it->path().filename() == std::string(qor::layout::kCrewClass) + ".dll")
      continue;
    fs::copy_file(it->path(), fs::path(dir_) / "modules" / it->path().filename(), ec);
  }
  if (!ec && !options.soundVariant.empty()) fs::copy_file(sound, fs::path(dir_) / kSoundFile, ec);
  if (ec) {
    *error = "cannot fill the working folder " + dir_ + ": " + ec.message();
    return false;
  }
  // The crew add-on's files, which the base reads to know the add-on.
  const fs::path meshes = fs::path(dir_) / "meshes";
  // Without a meshes folder the loop does not run and Make still succeeds. The files are listed
  // whatever crewAddon says, as they come with the examples.
  for (auto it = fs::recursive_directory_iterator(meshes, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec)) runFiles_.push_back({it->path().string(), "a crew add-on file"});
  }
  return true;
}

bool WorkingFolder::Bring(const std::string& given, std::string* name_inside, std::string* error,
                          const std::string& what) {
  fs::path from(given);
  if (!fs::is_regular_file(from)) {
    *error = given + ": no such file";
    return false;
  }
  std::string name = from.filename().string();
  // The key is tested, not the name as typed, so ORBITERSOUND.DLL is refused like
  // OrbiterSound.dll.
  const std::string library = LibraryAt(FolderKey(dir_, (fs::path(dir_) / name).string()));
  if (!library.empty()) {
    *error = given + ": cannot bring " + what + " into the working folder as " + name +
             ": the host would load it as " + library;
    return false;
  }
  std::error_code ec;
  // The file lands at the top of the folder whatever path it came from, and replaces one of the
  // same name.
  CopyOver(from.string(), (fs::path(dir_) / name).string(), &ec);
  if (ec) {
    *error = given + ": cannot copy it into the working folder: " + ec.message();
    return false;
  }
  *name_inside = name;
  runFiles_.push_back({(fs::path(dir_) / name).string(), what});
  return true;
}

std::string FolderKey(const std::string& folder, const std::string& path) {
  // Resolves links in the part of the path that exists and normalises the rest, so a file not yet
  // written has a key too. Folder and path go through it alike, or a linked temporary folder would
  // spoil the relative path.
  auto resolved = [](const fs::path& p) {
    std::error_code ec;
    fs::path r = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : r;
  };
  std::string key;
  // With folder /tmp/w, the path /tmp/w/Modules/UMmu.DLL. gives "modules/ummu.dll"; the folder
  // itself gives an empty key.
  for (const fs::path& part : resolved(path).lexically_relative(resolved(folder))) {
    std::string name = part.string();
    // Without a colon find returns npos, which erase would reject by throwing; min turns it into
    // the end, where nothing is erased. The suffix goes first, so that dots and blanks before the
    // colon become trailing ones.
    name.erase(std::min(name.find(':'), name.size()));
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    // tolower is undefined for a negative char, hence the cast.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    key += (key.empty() ? "" : "/") + name;
  }
  return key;
}

std::string LibraryAt(const std::string& key) {
  if (key == "orbitersound.dll") return "the sound add-on";
  const std::string modules = "modules/", dll = ".dll";
  // Expects a key from FolderKey, already in lower case. The size test demands at least one
  // character between prefix and ending: "modules/ummu.dll" has 16 against 12, while
  // "modules/.dll" has just 12. A further slash means a subfolder and does not match.
  if (key.size() > modules.size() + dll.size() && key.compare(0, modules.size(), modules) == 0 &&
      key.find('/', modules.size()) == std::string::npos &&
      key.compare(key.size() - dll.size(), dll.size(), dll) == 0)
    return "a class module";
  return "";
}

FileKind KindOf(const std::string& path, std::string* why) {
  // Both systems hold a file name to 255 characters; Windows answers "not
  // found" beyond it where Linux refuses the name, and the run says the same
  // on both.
  for (const fs::path& part : fs::path(path)) {
    if (part.native().size() > 255) {
      *why = "File name too long";
      return FileKind::Unknown;
    }
  }
  std::error_code ec;
  // Links are followed, so a link to a file counts as File and a dangling one as Missing. The type
  // decides, not ec, which may be set for a missing path as well.
  const fs::file_status status = fs::status(path, ec);
  switch (status.type()) {
    case fs::file_type::regular:
      return FileKind::File;
    case fs::file_type::not_found:
      return FileKind::Missing;
    case fs::file_type::directory:
      return FileKind::Folder;
    case fs::file_type::none:
    case fs::file_type::unknown:
      *why = ec ? ec.message() : "unknown";
      return FileKind::Unknown;
    default:
      return FileKind::Other;
  }
}

void CopyOver(const std::string& from, const std::string& to, std::error_code* ec) {
  const fs::path beside = fs::path(to).concat(".copying");
  std::error_code ignored;
  // A leftover from an interrupted copy would make copy_file fail, as it does not overwrite by
  // default.
  fs::remove(beside, ignored);
  fs::copy_file(from, beside, *ec);
  // `to` is touched only once the copy is complete, so a failed copy leaves the old file whole.
  if (!*ec) fs::rename(beside, to, *ec);
  // The clean-up has its own error code, which keeps the reason in *ec for the caller.
  if (*ec) fs::remove(beside, ignored);
}

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* why) {
  // The C standard does not oblige fopen to set errno, so a stale value must not pass for the
  // reason.
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    *why = errno ? std::strerror(errno) : "cannot open it";
    return false;
  }
  // Gathered locally, so *bytes stays as it was when reading fails part way.
  std::string read;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) read.append(buffer, n);
  // fread returns 0 both at the end and on an error. On Linux a folder opens but fails here. errno
  // is saved next, before fclose can change it.
  const bool failed = std::ferror(f) != 0;
  const int error = errno;
  std::fclose(f);
  if (failed) {
    *why = error ? std::strerror(error) : "read error";
    return false;
  }
  *bytes = read;
  return true;
}

std::string InstallDir(const char* argv0) {
  std::error_code ec;
#if defined(_WIN32)
  char buf[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  // A result of 0 is a failure and one equal to the buffer size a cut path; both fall back to
  // argv0, taken from the current folder.
  fs::path self = n > 0 && n < sizeof buf ? fs::path(std::string(buf, n)) : fs::absolute(argv0, ec);
#else
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = fs::absolute(argv0, ec);
#endif
  return self.parent_path().string();
}

Install FindInstall(const std::string& installDir) {
  std::error_code ec;
  // The modules folder alone decides; plugins and examples are not looked at.
  return fs::is_directory(fs::path(installDir) / "modules", ec) ? BuildTree(installDir)
                                                                : Installed(installDir);
}

std::vector<std::string> SoundVariants(const Install& install) {
  return NamesIn(install.plugins, [](const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p / kSoundFile, ec);
  });
}

std::vector<std::string> BundledScenarios(const Install& install) {
  return NamesIn((fs::path(install.examples) / "scenarios").string(), [](const fs::path& p) {
    std::error_code ec;
    // The ending is compared with its case, so a file ending in .SCN is not listed.
    return p.extension() == ".scn" && fs::is_regular_file(p, ec);
  });
}

std::string FindScenario(const std::string& given, const Install& install) {
  std::error_code ec;
  const fs::path path(given);
  // A name with a folder part, even ./a.scn, is never looked up among the bundled scenarios, and a
  // file in the current folder wins over a bundled one of the same name.
  if (given.empty() || path.has_parent_path() || fs::exists(path, ec)) return given;
  const fs::path bundled = fs::path(install.examples) / "scenarios" / path;
  return fs::is_regular_file(bundled, ec) ? bundled.string() : given;
}

}  // namespace qorsim
