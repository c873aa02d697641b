// Checks of the runtime in the host's ABI, run under Wine: C99 snprintf on
// msvcrt, every form of new and delete, global constructors of a program,
// and a DLL's start-up and shut-down order.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Shared by the whole run: Check counts into them, main prints them and turns failed into the exit
// status.
int passed = 0;
int failed = 0;

// Formats through the runtime's own std::vsnprintf and hands the bytes straight to the console
// handle, so a broken vsnprintf shows in the report itself too.
void Print(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (length < 0) return;
  // vsnprintf returns the length of the uncut text: 600 characters give 600 though line holds 511
  // and the terminator. Without this clamp WriteFile would read past the array.
  if (length >= static_cast<int>(sizeof line)) length = sizeof line - 1;
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
}

// A failed check is counted and the run goes on, so callers must return by themselves when later
// steps depend on it, as CheckDll does.
void Check(bool ok, const char* what) {
  if (ok) {
    ++passed;
    Print("ok      %s\n", what);
  } else {
    ++failed;
    Print("FAILED  %s\n", what);
  }
}

// A global object of the program: its constructor runs before main.
int constructedBeforeMain = 0;
struct Global {
  // The int starts as a constant 0 in the image, so 42 can come from this constructor alone: it
  // shows that RunInitializers walked the C++ table.
  Global() { constructedBeforeMain = 42; }
};
Global global;

// Reaches vsnprintf with a va_list made here, without going through std::snprintf.
int Format(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  return length;
}

void CheckSnprintf() {
  char buffer[16];
  // The '#' filling makes a byte that was never written recognisable afterwards.
  std::memset(buffer, '#', sizeof buffer);
  int n = std::snprintf(buffer, 8, "%s-%d", "abcdef", 12345);
  // "abcdef-12345" has 12 characters; size 8 leaves room for 7 and the terminator at index 7, so
  // index 8 must still be '#'.
  Check(n == 12, "snprintf returns the whole length when the text is cut");
  Check(std::strcmp(buffer, "abcdef-") == 0, "snprintf terminates a cut text");
  Check(buffer[8] == '#', "snprintf writes nothing past its size");

  std::memset(buffer, '#', sizeof buffer);
  n = std::snprintf(buffer, 6, "%i%i", 123, 45);
  Check(n == 5 && std::strcmp(buffer, "12345") == 0, "snprintf: a text of exactly size - 1");
  // One byte less than the call before: five characters no longer fit beside the terminator, so
  // the last digit goes while the result stays 5.
  n = std::snprintf(buffer, 5, "%i%i", 123, 45);
  Check(n == 5 && std::strcmp(buffer, "1234") == 0, "snprintf: a text of exactly size");

  std::memset(buffer, '#', sizeof buffer);
  n = std::snprintf(buffer, 1, "%s", "xyz");
  Check(n == 3 && buffer[0] == '\0' && buffer[1] == '#',
        "snprintf with size 1 writes the terminator only");
  // A null buffer is allowed here because size 0 returns before anything is written.
  n = std::snprintf(nullptr, 0, "CAMERA: %d", 7);
  Check(n == 9, "snprintf with size 0 only measures");

  std::memset(buffer, '#', sizeof buffer);
  n = Format(buffer, 10, "Slot %i %s", 3, "Bram Oakhill");
  Check(n == 19 && std::strcmp(buffer, "Slot 3 Br") == 0, "vsnprintf cuts and terminates");
  n = Format(buffer, sizeof buffer, "%s", "");
  Check(n == 0 && buffer[0] == '\0', "vsnprintf of an empty text");

  // The arguments are read twice (measured, then written); both must agree.
  char wide[32];
  n = Format(wide, sizeof wide, "%d %s %d", -7, "ab", 2147483647);
  Check(n == 16 && std::strcmp(wide, "-7 ab 2147483647") == 0,
        "vsnprintf reads its arguments the same way both times");
}

void CheckHeap() {
  int* one = new int(5);
  Check(one != nullptr && *one == 5, "new of one object");
  delete one;
  char* many = new char[1000];
  std::memset(many, 'x', 1000);
  Check(many[999] == 'x', "new[] gives the whole array");
  delete[] many;
  int* quiet = new (std::nothrow) int[4];
  Check(quiet != nullptr, "nothrow new[] of a small array");
  delete[] quiet;
  // More than the address space holds: nothrow new says so instead of failing hard.
  const size_t huge = ~static_cast<size_t>(0) - 64;
  // Adding the 16-byte header to this size does not wrap, so it passes Allocate's overflow test
  // and it is malloc that refuses. Plain new would abort the process here.
  void* none = ::operator new(huge, std::nothrow);
  Check(none == nullptr, "nothrow new of more than there is returns null");
  void* zero = ::operator new(0);
  void* zero2 = ::operator new(0);
  // Both blocks are live at once, and each has its header even for zero bytes, so the addresses
  // must differ.
  Check(zero != nullptr && zero2 != nullptr && zero != zero2,
        "new of zero bytes gives distinct pointers");
  ::operator delete(zero);
  ::operator delete(zero2, static_cast<size_t>(0));
}

// A frame of several pages: the compiler probes it through __chkstk first.
__attribute__((noinline)) int BigFrame(int seed) {
  char pages[5 * 4096 + 100];
  for (size_t i = 0; i < sizeof pages; ++i) pages[i] = static_cast<char>(seed + i % 7);
  int sum = 0;
  // Reads one byte per page at six offsets, 0 to 20480. As 4096 % 7 is 1, they hold seed + 0 to
  // seed + 5, and the sum is 6 * seed + 15: 33 for seed 3.
  for (size_t i = 0; i < sizeof pages; i += 4096) sum += pages[i];
  return sum;
}

void CheckStack() {
  Check(BigFrame(3) == 3 + 4 + 5 + 6 + 7 + 8, "a frame of five pages and more, through __chkstk");
  // 20 KB each time: were the frame not given back, 1 MB of stack would run out.
  int total = 0;
  // Seeds 0 and 1 alternate, giving 15 and 21 five hundred times each. BigFrame is noinline so
  // that each round really takes and returns a frame.
  for (int i = 0; i < 1000; ++i) total += BigFrame(i % 2);
  Check(total == 500 * 15 + 500 * 21, "a thousand of them in a row: the stack does not creep");
}

// Lives in the program, not in the DLL, so it can still be read once the DLL is unloaded.
char shutdownLog[256];

// Called from inside the DLL while it unloads. The text is copied at once, since event points into
// a local buffer of the caller.
void __cdecl Record(const char* event) {
  const size_t used = std::strlen(shutdownLog);
  std::snprintf(shutdownLog + used, sizeof shutdownLog - used, "%s;", event);
}

typedef const char*(__cdecl* StartLogFn)();
typedef void(__cdecl* SetReporterFn)(void(__cdecl*)(const char*));
typedef int(__cdecl* IntFn)();

// A missing export comes back as null, which CheckDll tests. Nothing checks that Fn matches the
// export's real signature and calling convention.
template <typename Fn>
Fn Entry(HMODULE dll, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(dll, name)));
}

void CheckDll() {
  HMODULE dll = LoadLibraryA("runtime_probe.dll");
  Check(dll != nullptr, "LoadLibrary of a DLL on the runtime");
  if (dll == nullptr) return;
  StartLogFn startLog = Entry<StartLogFn>(dll, "ProbeStartLog");
  SetReporterFn setReporter = Entry<SetReporterFn>(dll, "ProbeSetReporter");
  IntFn localStatic = Entry<IntFn>(dll, "ProbeLocalStatic");
  IntFn heap = Entry<IntFn>(dll, "ProbeHeap");
  Check(startLog && setReporter && localStatic && heap, "the DLL's entry points");
  if (!(startLog && setReporter && localStatic && heap)) return;
  // Points into the DLL's own memory, so it must not be used after FreeLibrary.
  const char* log = startLog();
  Print("        start-up: %s\n", log);
  Check(std::strcmp(log, "construct first;construct second;attach with 2 objects;") == 0,
        "global constructors run in order, before DllMain");
  // Two globals and the local static make 3. This call must come before the next check, which
  // counts on the local being alive.
  Check(localStatic() == 3, "a local static is made once, on first use");
  // ProbeHeap returns during * 10 + after: 4 objects while the new one lives, 3 once it is
  // deleted, hence 43.
  Check(heap() == 43, "new and delete in the DLL run constructor and destructor");
  // Must be set before the unload: without a reporter the DLL drops its shut-down events.
  setReporter(Record);
  const BOOL freed = FreeLibrary(dll);
  Print("        shut-down: %s\n", shutdownLog);
  Check(freed != FALSE, "FreeLibrary");
  // All 3 objects are still alive at detach because DllMain runs before the atexit list. The local
  // registered its destructor last, so it is destroyed first.
  Check(std::strcmp(shutdownLog,
                    "detach with 3 objects;destroy local;destroy second;destroy first;") == 0,
        "on unload DllMain runs first, then the destructors, newest first");
  // The single LoadLibrary was matched by one FreeLibrary, so no reference should keep the module
  // loaded; the function pointers fetched above are dead now.
  Check(GetModuleHandleA("runtime_probe.dll") == nullptr, "the DLL is gone after FreeLibrary");
}

}  // namespace

int main() {
  Check(constructedBeforeMain == 42, "a program's global constructor runs before main");
  CheckSnprintf();
  CheckHeap();
  CheckStack();
  CheckDll();
  Print("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
