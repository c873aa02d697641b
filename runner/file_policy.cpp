/*
 * Turns a file name from a script line into a path in the session's folder, and refuses the line
 * when that name leads outside it. FolderPath makes this check, and FileToWrite and LookAtFile
 * call it before anything else, FileToRead by way of LookAtFile. A line that writes is then held
 * against what the run depends on, a line that reads against the kind of thing found at the path.
 * Written follows a finished write: it notes the name in the session and makes the copy.
 */
#include "file_policy.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "format.h"
#include "working_folder.h"

namespace qorsim {

namespace fs = std::filesystem;

namespace {

// A path as the file system resolves it: links followed, ".." taken out and,
// where file names are blind to case, in one case.
std::string Resolved(const fs::path& p) {
  std::error_code ec;
  fs::path r = fs::weakly_canonical(p, ec);
  // weakly_canonical resolves the part of the path that exists, so a file yet to be written still
  // gets its real folder; on an error the path is normalised by its text alone.
  std::string text = (ec ? p.lexically_normal() : r).generic_string();
#if defined(_WIN32)
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
#endif
  return text;
}

}  // namespace

bool FolderPath(const Session& s, const Token& t, std::string* path, Outcome* error,
                std::string* inside) {
  std::string rel = t.text;
  for (char& c : rel)
    if (c == '\\') c = '/';
  // Normalising brings a ".." that climbs out to the front: a/../b becomes b and passes, a/../../b
  // becomes ../b and is refused.
  fs::path p = fs::path(rel).lexically_normal();
  // The root name and root directory are asked for separately because on Windows neither C:x nor
  // /x counts as absolute.
  bool escapes = rel.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory() ||
                 (!p.empty() && *p.begin() == "..");
  // Nor may a link lead out of it.
  const fs::path full = fs::path(s.folder) / p;
  const std::string folder = Resolved(s.folder), resolved = Resolved(full);
  // The character after the prefix must be a slash, or the folder /tmp/run would also accept
  // /tmp/run2/x.
  if (resolved.compare(0, folder.size(), folder) != 0 ||
      (resolved.size() > folder.size() && resolved[folder.size()] != '/'))
    escapes = true;
  if (escapes) {
    *error = Error("file " + Quote(t.text) + " must lie inside the working folder");
    return false;
  }
  *path = full.string();
  if (inside) *inside = p.generic_string();
  return true;
}

std::string RunDependsOn(const Session& s, const std::string& path) {
  const std::string key = FolderKey(s.folder, path), library = LibraryAt(key);
  if (!library.empty()) return library + " of the run";
  std::error_code ec;
  // The key catches another spelling of the same name; equivalent catches the same file under a
  // different name, such as a hard link.
  for (const RunFile& f : s.runFiles)
    if (FolderKey(s.folder, f.path) == key || fs::equivalent(path, f.path, ec)) return f.what;
  return "";
}

std::string UnusedName(const fs::path& dir, const std::string& stem) {
  std::error_code ec;
  for (int n = 0; n < 100; ++n) {
    const fs::path candidate = dir / (stem + "-" + std::to_string(n) + ".tmp");
    // symlink_status does not follow links, so a dangling link also counts as a name taken.
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate.string();
  }
  return "";
}

bool FileToWrite(const Session& s, const Token& t, const char* doing, std::string* path,
                 std::string* inside, Outcome* error) {
  if (!FolderPath(s, t, path, error, inside)) return false;
  const std::string what = RunDependsOn(s, *path);
  if (what.empty()) return true;
  *error = Error(std::string("cannot ") + doing + " " + Quote(t.text) + ": it is " + what +
                 ", which no line may write over");
  return false;
}

bool LookAtFile(const Session& s, const Token& t, std::string* path, bool* there, Outcome* error,
                std::string* inside) {
  std::string why;
  if (!FolderPath(s, t, path, error, inside)) return false;
  switch (KindOf(*path, &why)) {
    case FileKind::File:
      *there = true;
      return true;
    case FileKind::Missing:
      *there = false;
      return true;
    case FileKind::Folder:
      *error = Error(Quote(t.text) + " is a folder, not a file");
      return false;
    case FileKind::Other:
      *error = Error(Quote(t.text) + " is not a plain file");
      return false;
    case FileKind::Unknown:
      break;
  }
  *error = Error("cannot look at " + Quote(t.text) + ": " + why);
  return false;
}

bool FileToRead(const Session& s, const Token& t, std::string* bytes, bool* there, Outcome* error) {
  std::string path, why;
  if (!LookAtFile(s, t, &path, there, error)) return false;
  if (!*there || ReadWholeFile(path, bytes, &why)) return true;
  *error = Error("cannot read " + Quote(t.text) + ": " + why);
  return false;
}

Outcome Written(Session& s, const std::string& path, const Token& named, Outcome o) {
  s.written.push_back(named.text);
  if (s.out.empty()) return o;
  // The path below the folder is kept, so pics/a.svg lands in pics under s.out.
  const fs::path inside = fs::path(path).lexically_relative(s.folder);
  const fs::path copy = fs::path(s.out) / inside;
  std::error_code ec;
  fs::create_directories(copy.parent_path(), ec);
  CopyOver(path, copy.string(), &ec);
  if (ec) return Error("cannot copy " + named.text + " to " + copy.string() + ": " + ec.message());
  o.text += "; copied to " + (fs::path(s.outGiven) / inside).generic_string();
  return o;
}

}  // namespace qorsim
