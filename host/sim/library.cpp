/*
 * Puts the platform's dynamic loader and the process's current directory behind one set of
 * functions, with a Windows and a dlopen variant chosen at build time. A handle from OpenLibrary
 * is the loader's own, carried as void*, and holds a reference until CloseLibrary gives it back,
 * so what LibrarySymbol returns may be used only in between. OpenLibrary and ChangeDirectory tell
 * the reason of a failure through why, which may be null.
 */
#include "library.h"

#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include "win32.h"  // <windows.h>, as the module sees it
#else
#include <dlfcn.h>
#endif

namespace sim {

#if defined(_WIN32)

namespace {
std::string LastErrorText() {
  const DWORD code = GetLastError();
  char text[256] = "";
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, text, sizeof text, nullptr);
  // FormatMessageA returns 0 when it has no text for the code; s is then empty and only the number
  // is reported.
  std::string s(text, n);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return "error " + std::to_string(code) + (s.empty() ? "" : ": " + s);
}
}  // namespace

void* OpenLibrary(const std::string& path, bool, std::string* why) {
  // No dialog box for a file that is not a module: the caller reports it.
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE m = LoadLibraryA(path.c_str());
  // Taken before SetErrorMode runs again, since a later system call may replace the thread's last
  // error.
  if (m == nullptr && why != nullptr) *why = LastErrorText();
  SetErrorMode(oldMode);
  return reinterpret_cast<void*>(m);
}

void* LibrarySymbol(void* library, const char* name) {
  if (library == nullptr || name == nullptr) return nullptr;
  return reinterpret_cast<void*>(
      reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(library), name)));
}

void CloseLibrary(void* library) {
  if (library != nullptr) FreeLibrary(static_cast<HMODULE>(library));
}

bool LibraryInProcess(const std::string& path) { return GetModuleHandleA(path.c_str()) != nullptr; }

#else

void* OpenLibrary(const std::string& path, bool global, std::string* why) {
  // RTLD_NOW makes an unresolved function fail the load here, with a reason, and not at its first
  // call.
  void* h = dlopen(path.c_str(), RTLD_NOW | (global ? RTLD_GLOBAL : RTLD_LOCAL));
  if (h == nullptr && why != nullptr) {
    const char* e = dlerror();
    *why = e != nullptr ? e : "cannot load";
  }
  return h;
}

void* LibrarySymbol(void* library, const char* name) {
  if (library == nullptr || name == nullptr) return nullptr;
  return dlsym(library, name);
}

void CloseLibrary(void* library) {
  if (library != nullptr) dlclose(library);
}

bool LibraryInProcess(const std::string& path) {
  void* h = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (h == nullptr) return false;
  dlclose(h);  // the reference RTLD_NOLOAD took
  return true;
}

#endif

std::string CurrentDirectory() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::current_path(ec);
  // A failure gives an empty string, not an exception.
  return ec ? std::string() : p.string();
}

bool ChangeDirectory(const std::string& dir, std::string* why) {
  std::error_code ec;
  std::filesystem::current_path(dir, ec);
  if (ec && why != nullptr) *why = ec.message();
  return !ec;
}

}  // namespace sim
