// Which files a script line may touch: only files inside the working folder,
// and of those it may write none the run depends on (the class modules, the
// add-ons' files, the scenario and the script). Each function that refuses
// sets `error` to the line's error.
#pragma once

#include <filesystem>
#include <string>

#include "script.h"
#include "session.h"

namespace qorsim {

// A file of the working folder named Windows-style or with '/'; `inside`,
// when asked for, is the path relative to the folder.
bool FolderPath(const Session& s, const Token& t, std::string* path, Outcome* error,
                std::string* inside = nullptr);

// What the run depends on at `path`, or empty: the class modules (any file
// modules/*.dll, as the host may load one at any time), the sound add-on, the
// crew add-on's files, the scenario and the script. Names are compared as the
// host's Windows folder compares them, blind to letter case.
std::string RunDependsOn(const Session& s, const std::string& path);

// A name for a file to be renamed into place, not yet taken in `dir`; empty
// when none is free.
std::string UnusedName(const std::filesystem::path& dir, const std::string& stem);

// A file a line writes: inside the working folder, and none the run depends
// on. `doing` names the writing for the message: "save to".
bool FileToWrite(const Session& s, const Token& t, const char* doing, std::string* path,
                 std::string* inside, Outcome* error);

// Whether a line's file is there. Anything but a plain file or nothing (a
// folder, or a path the system will not look at) is an error of the script.
bool LookAtFile(const Session& s, const Token& t, std::string* path, bool* there, Outcome* error,
                std::string* inside = nullptr);

// A file a line reads, whole. A missing file is for the line to judge:
// *there is false and nothing is read.
bool FileToRead(const Session& s, const Token& t, std::string* bytes, bool* there, Outcome* error);

// A file the script wrote, noted so that the run can say where it went, and
// with --out copied beside the caller as soon as it is written.
Outcome Written(Session& s, const std::string& path, const Token& named, Outcome o);

}  // namespace qorsim
