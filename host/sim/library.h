// Loading module files into the process: LoadLibraryA and GetProcAddress on
// Windows, the dynamic loader elsewhere. Everything else of the host is the
// same on both.
#pragma once

#include <string>

namespace sim {

// Loads the file at `path` (absolute); null on failure, with the loader's
// reason in *why. `global`: its symbols serve later modules too (Linux only;
// Windows looks modules up by name anyway).
void* OpenLibrary(const std::string& path, bool global, std::string* why);
void* LibrarySymbol(void* library, const char* name);
void CloseLibrary(void* library);
// Whether the file at `path` is still loaded into the process.
bool LibraryInProcess(const std::string& path);

// The process's current directory, and a change of it.
std::string CurrentDirectory();
bool ChangeDirectory(const std::string& dir, std::string* why);

}  // namespace sim
