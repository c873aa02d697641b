// The probe host: loads Modules\QOR.dll as the real host does, makes a base
// through ovcInit and drives it only through the slots of its VESSEL2 vtable
// — class set-up, scenario load, creation, visual, frames, keys, HUD, pads,
// an EVA and the crew vessel's return, a save and a load into a second base —
// then ovcExit and FreeLibrary. One line per check, then "N passed, M failed".
// Run in a working folder holding Modules\QOR.dll and
// Modules\Plugin\OrbiterSound.dll (the sound stand-in); it makes the rest.
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host_state.h"
#include "slots.h"

namespace {

// Runs the module through a fixed story and compares what it leaves in the host's records, the
// debug line, the sound log and a memory bitmap with exact expectations. Each step calls into the
// module through CallSlot or Key, lets time pass with Frame or Run, then reports through Check,
// which keeps the two counts. The steps build on each other: the order in main matters, because
// Pads needs the pixel count Hud stored, and SaveAndLoad needs Eva to have brought the member
// back. Steps return early where the next lines would read through a null pointer.
int passed = 0;
int failed = 0;

// Declared apart from its body because GCC does not take the attribute on a definition; with it
// the compiler checks the arguments against the format.
void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Print(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (length < 0) return;
  // vsnprintf returns the length it wanted, not what it stored. Without this, WriteFile would read
  // past line for a text of 1024 characters or more.
  if (length >= static_cast<int>(sizeof line)) length = sizeof line - 1;
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
}

bool Check(bool ok, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Prints and counts one result and hands ok back, so a caller can stop when later lines depend on
// it. The format arguments are evaluated even when the check fails, so a pointer printed here
// needs its own null guard, as ClassCaps has for the mesh name.
bool Check(bool ok, const char* format, ...) {
  char what[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(what, sizeof what, format, args);
  va_end(args);
  Print("%s  %s\n", ok ? "ok    " : "FAILED", what);
  if (ok) {
    ++passed;
  } else {
    ++failed;
  }
  return ok;
}

void Section(const char* title) { Print("== %s\n", title); }

// The tolerance is absolute, not relative to the size of the values. A NaN on either side makes
// the comparison false, so it fails the check.
bool Near(double a, double b, double tolerance = 1e-9) { return std::fabs(a - b) <= tolerance; }

bool NearV(const VECTOR3& a, const VECTOR3& b, double tolerance = 1e-6) {
  return Near(a.x, b.x, tolerance) && Near(a.y, b.y, tolerance) && Near(a.z, b.z, tolerance);
}

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The calling convention is part of each type and must match the module's exports; in a 32-bit
// build a mismatch would upset the stack.
typedef VESSEL*(__cdecl* OvcInitFn)(OBJHANDLE, int);
typedef void(__cdecl* OvcExitFn)(VESSEL*);
typedef int(__cdecl* ModuleVersionFn)();
typedef const char*(__cdecl* SoundLogFn)();

template <typename Fn>
Fn Entry(HMODULE dll, const char* name) {
  // Casting by way of void (*)() keeps GCC from warning about incompatible function types. A
  // missing export comes back null, and LoadModule tests for that before any call.
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(dll, name)));
}

// The loaded module with its exports. The image range is half open: imageEnd is the first address
// past it.
struct Module {
  HMODULE dll;
  uintptr_t imageBegin, imageEnd;
  OvcInitFn init;
  OvcExitFn exit;
  ModuleVersionFn version;
};

bool InImage(const Module& m, const void* p) {
  // Compared as integers, because ordering pointers into unrelated objects has no defined meaning.
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  return a >= m.imageBegin && a < m.imageEnd;
}

SoundLogFn soundLog = nullptr;
const char* SoundLog() { return soundLog != nullptr ? soundLog() : ""; }
size_t soundLogMark = 0;
// What the sound add-on was asked since the last call.
const char* NewSoundCalls() {
  const char* log = SoundLog();
  const size_t length = std::strlen(log);
  // Points into the log itself, not a copy. With the mark at 40 and a log of 95 characters, the
  // last 55 are returned and the mark moves to 95. The clamp covers a log that has become shorter
  // than the mark.
  const char* fresh = log + (soundLogMark < length ? soundLogMark : length);
  soundLogMark = length;
  return fresh;
}

// The key state handed along with each key. Nothing in this program marks a key as held in it.
char kstate[256];

// One frame: every vessel of a module gets its pre- and post-step.
void Frame(double dt) {
  probe::Clock& clock = probe::TheClock();
  // The clock moves before any vessel is called, so oapiGetSimStep inside a step already gives
  // this frame's dt.
  clock.simt += dt;
  clock.simdt = dt;
  // mjd counts days, so the seconds are divided by 86400.
  clock.mjd += dt / 86400.0;
  // The count is read again on each pass, because a step may create or delete vessels while the
  // loop runs.
  for (int i = 0; i < probe::VesselCount(); ++i) {
    Vessel* v = probe::VesselAt(i);
    // The host's plain vessels have no callback object, so there is no vtable to call through.
    if (v->callbacks == nullptr) continue;
    CallSlot<void, double, double, double>(v->callbacks, kPreStep, clock.simt, dt, clock.mjd);
  }
  // A second loop, so that every vessel has finished its pre-step before the first post-step
  // begins.
  for (int i = 0; i < probe::VesselCount(); ++i) {
    Vessel* v = probe::VesselAt(i);
    if (v->callbacks == nullptr) continue;
    CallSlot<void, double, double, double>(v->callbacks, kPostStep, clock.simt, dt, clock.mjd);
  }
}

void Run(double seconds) {
  const double dt = 0.05;
  // The half rounds to the nearest frame, since the division may land just under a whole number:
  // 4.1 s gives 82 frames, 5.2 s gives 104.
  const int frames = static_cast<int>(seconds / dt + 0.5);
  for (int i = 0; i < frames; ++i) Frame(dt);
}

// Returns the module's own answer. The vessel must have callbacks, so this is for the bases and
// not for the plain ships.
int Key(Vessel* v, DWORD key, bool down = true) {
  return CallSlot<int, DWORD, bool, char*>(v->callbacks, kConsumeBufferedKey, key, down, kstate);
}

// This is the live buffer: it shows whatever was written last, and a text read before a frame may
// be gone after it.
const char* DebugLine() { return oapiDebugString(); }

// The base's world: a module's vessel made as the host makes one.
Vessel* MakeModuleVessel(const Module& m, const char* name, const VECTOR3& pos) {
  // The record has to exist first, because its address is the handle ovcInit receives.
  Vessel* v = probe::NewRecord(name, "QOR", pos);
  if (v == nullptr) return nullptr;
  v->landed = true;
  v->iface = m.init(v, 1);
  // The callback object is worked out from the VESSEL pointer, so this must follow init. From here
  // on Frame steps the vessel.
  v->callbacks = CallbackObject(v->iface);
  return v;
}

void LoadBlock(Vessel* v, const char* block, void* status) {
  // The reader lives on this stack frame, so its handle is good only during the call. The block is
  // read in place and must stay alive as long.
  ScenarioReader reader = {};
  reader.next = block;
  CallSlot<void, FILEHANDLE, void*>(v->callbacks, kLoadStateEx, &reader, status);
}

void MakeFile(const char* path, const char* text) {
  // Binary mode keeps the bytes as given, without turning \n into \r\n. An existing file is
  // replaced, and a failure to open is silent.
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return;
  std::fputs(text, f);
  std::fclose(f);
}

bool FileExists(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

// The result points into the vessel's own array, so a caller can keep it and watch the point
// change, as Keys does with the airlock. The comparison is case-sensitive: "UMmu" and "UMMU" are
// different points.
AttachmentRecord* AttachmentById(Vessel* v, const char* id) {
  for (int i = 0; i < v->attachmentCount; ++i) {
    if (std::strcmp(v->attachments[i].id, id) == 0) return &v->attachments[i];
  }
  return nullptr;
}

VECTOR3 GlobalOf(Vessel* v, const VECTOR3& local) {
  VECTOR3 g;
  v->iface->Local2Global(local, g);
  return g;
}

int AnimationsAt(Vessel* v, double state) {
  int n = 0;
  for (int i = 0; i < v->animationCount; ++i) {
    // Exact equality is meant: an animation still at 0.999 does not count as open, so the module
    // must bring it to precisely 1.0.
    if (v->animations[i].state == state) ++n;
  }
  return n;
}

int LitBeacon(Vessel* v) {
  int lit = -1, count = 0;
  for (int i = 0; i < v->beaconCount; ++i) {
    if (v->beacons[i]->active) {
      lit = i;
      ++count;
    }
  }
  // One lit beacon gives its number counted from 1, none gives 0, and several give the negative
  // count. Only index 1 lit gives 2; two lit give -2, which cannot pass for a pad number.
  return count == 1 ? lit + 1 : (count == 0 ? 0 : -count);
}

// ---------------------------------------------------------------- the HUD surface

constexpr int kHudWidth = 480;
constexpr int kHudHeight = 400;

// A memory device context with the bitmap selected into it. pixels points into memory owned by the
// bitmap and is gone once the bitmap is deleted.
struct HudSurface {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ previous;
  uint32_t* pixels;
};

bool MakeHudSurface(HudSurface& s) {
  s.dc = CreateCompatibleDC(nullptr);
  if (s.dc == nullptr) return false;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kHudWidth;
  info.bmiHeader.biHeight = -kHudHeight;  // top row first
  info.bmiHeader.biPlanes = 1;
  // At 32 bits a row has no padding, so the pixel at column x of row y is pixels[y * 480 + x].
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  s.bitmap = CreateDIBSection(s.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // On failure the parts already made stay in s, where FreeHudSurface picks them up.
  if (s.bitmap == nullptr || bits == nullptr) return false;
  s.pixels = static_cast<uint32_t*>(bits);
  s.previous = SelectObject(s.dc, s.bitmap);
  // Text then leaves its background alone, so only the strokes of the letters add coloured pixels.
  SetBkMode(s.dc, TRANSPARENT);
  return true;
}

void ClearHud(HudSurface& s) {
  std::memset(s.pixels, 0, sizeof(uint32_t) * kHudWidth * kHudHeight);
}

void FreeHudSurface(HudSurface& s) {
  // Makes the call harmless on a surface that was never made, which is why main can call it after
  // a failed MakeHudSurface.
  if (s.dc == nullptr) return;
  // GDI does not delete a bitmap that is still selected into a device context, so the old one goes
  // back first.
  SelectObject(s.dc, s.previous);
  if (s.bitmap != nullptr) DeleteObject(s.bitmap);
  DeleteDC(s.dc);
}

// Pixels of one colour (0xRRGGBB) in rows [top, bottom) and columns [left, right).
int CountColour(const HudSurface& s, uint32_t rgb, int top, int bottom, int left = 0,
                int right = kHudWidth) {
  int n = 0;
  // Only top, bottom and right are limited to the surface; left must not be negative.
  for (int y = top < 0 ? 0 : top; y < bottom && y < kHudHeight; ++y) {
    for (int x = left; x < right && x < kHudWidth; ++x) {
      // The top byte of a pixel carries no colour and is masked off. The match is exact, so
      // smoothed edge pixels of a blended shade are not counted.
      if ((s.pixels[y * kHudWidth + x] & 0xFFFFFFu) == rgb) ++n;
    }
  }
  return n;
}

void DrawHud(Vessel* v, HudSurface& s) {
  // Cleared each time, so a later count sees the pixels of this one call only.
  ClearHud(s);
  HUDPAINTSPEC hps = {kHudWidth, kHudHeight, kHudWidth / 2, kHudHeight / 2, 1.0, 6};
  CallSlot<void, int, const HUDPAINTSPEC*, HDC>(v->callbacks, kDrawHUD, 1, &hps, s.dc);
}

// These follow the byte order of the bitmap's pixels. A COLORREF has red in its low byte, so the
// same red is 0x0000FF there.
constexpr uint32_t kCameraRgb = 0xFF0000u;  // the base's camera line
constexpr uint32_t kPadRgb = 0x1E90FFu;     // its pad lines

// ---------------------------------------------------------------- the steps

bool LoadModule(Module& m) {
  Section("loading Modules\\QOR.dll");
  HMODULE sound = LoadLibraryA("Modules\\Plugin\\OrbiterSound.dll");
  Check(sound != nullptr, "the sound add-on stand-in is loaded before the module");
  if (sound != nullptr) soundLog = Entry<SoundLogFn>(sound, "SoundAddonLog");

  // The crew add-on's files the base looks for, and the folder of its record.
  CreateDirectoryA("config", nullptr);
  CreateDirectoryA("meshes", nullptr);
  CreateDirectoryA("meshes\\UMmu", nullptr);
  MakeFile("Modules\\UMmu.dll", "a stand-in: only its presence is looked at\n");
  MakeFile("meshes\\UMmu\\ver.dtf", "1.5");

  m.dll = LoadLibraryA("Modules\\QOR.dll");
  // The error code is fetched while the arguments are built, before Print's own system calls can
  // change it.
  if (!Check(m.dll != nullptr, "LoadLibrary(\"Modules\\\\QOR.dll\") (error %lu)",
             static_cast<unsigned long>(m.dll != nullptr ? 0 : GetLastError()))) {
    return false;
  }
  // An HMODULE is the address where the image was loaded. The DOS header there gives the offset of
  // the NT headers, and their SizeOfImage covers every mapped section, which is what InImage needs
  // to judge code and vtable addresses.
  const char* image = reinterpret_cast<const char*>(m.dll);
  const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
  const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
  m.imageBegin = reinterpret_cast<uintptr_t>(image);
  m.imageEnd = m.imageBegin + nt->OptionalHeader.SizeOfImage;
  // DllMain has run by the time LoadLibrary returns, so the count must already be 1 here.
  Check(probe::InitLibCalls() == 1 && probe::InitLibInstance() == m.dll,
        "DllMain called InitLib once, with the module's own instance");
  m.init = Entry<OvcInitFn>(m.dll, "ovcInit");
  m.exit = Entry<OvcExitFn>(m.dll, "ovcExit");
  m.version = Entry<ModuleVersionFn>(m.dll, "GetModuleVersion");
  if (!Check(m.init != nullptr && m.exit != nullptr && m.version != nullptr,
             "GetProcAddress finds ovcInit, ovcExit and GetModuleVersion")) {
    return false;
  }
  const int version = m.version();
  Check(version == 20060425, "GetModuleVersion() = %d, through Date2Int(\"Apr 25 2006\")", version);
  Check(m.version() == version, "GetModuleVersion() again gives the same");
  return true;
}

bool CheckObject(const Module& m, Vessel* base) {
  Section("ovcInit: the object and its vtable");
  // Everything below reads through base->iface. When this fails, main skips all other steps and
  // goes on to unload the module.
  if (!Check(base != nullptr && base->iface != nullptr, "ovcInit returned a VESSEL*")) return false;
  const char* part = reinterpret_cast<const char*>(base->iface);
  // The VESSEL part is read as raw memory: the record pointer first, then two shorts, at offsets 4
  // and 6 with 4-byte pointers or 8 and 10 with 8-byte ones.
  Vessel* record = *reinterpret_cast<Vessel* const*>(part);
  const short flightModel = *reinterpret_cast<const short*>(part + sizeof(void*));
  const short version = *reinterpret_cast<const short*>(part + sizeof(void*) + sizeof(short));
  Check(record == base && flightModel == 1 && version == 1,
        "the VESSEL part holds the host's record, flight model %d, interface version %d",
        flightModel, version);
  // The same facts asked through the methods, so the raw layout and the class as compiled here
  // must agree.
  Check(base->iface->Version() == 1 && base->iface->GetHandle() == base,
        "through VESSEL: Version() 1, GetHandle() the host's handle");
  // The callback object begins with its vtable pointer, so one read through callbacks gives the
  // table.
  void** vtable = *static_cast<void***>(base->callbacks);
  Check(InImage(m, vtable),
        "the vtable pointer %p, %d bytes before the VESSEL part, is the module's",
        static_cast<void*>(vtable), static_cast<int>(sizeof(void*)));
  int inImage = 0;
  // Slots the base does not override are counted too; where those calls end up is what
  // DefaultSlots looks at.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (InImage(m, vtable[slot])) ++inImage;
  }
  Check(inImage == kSlotCount, "all %d slots of VESSEL2 lead into the module (%d do)", kSlotCount,
        inImage);

  int rotations = 0, translations = 0, others = 0;
  for (int i = 0; i < base->componentCount; ++i) {
    // A virtual call into the module's own component classes.
    const MGROUP_TRANSFORM::TYPE type = base->components[i].transform->Type();
    if (type == MGROUP_TRANSFORM::ROTATE) {
      ++rotations;
    } else if (type == MGROUP_TRANSFORM::TRANSLATE) {
      ++translations;
    } else {
      ++others;
    }
  }
  // The number of animations is fixed at 33, while the component count is only required to be
  // above 0; the split by type is printed for information.
  Check(base->animationCount == 33 && base->componentCount > 0 && others == 0,
        "the constructor made %d animations of %d components (%d rotations, %d translations, "
        "%d other)",
        base->animationCount, base->componentCount, rotations, translations, others);
  return true;
}

void ClassCaps(Vessel* base) {
  Section("slot 0, clbkSetClassCaps");
  // Only its address matters, as a handle that is not null. It is no ScenarioReader, so nothing
  // may be read from it as a scenario.
  int config = 0;
  CallSlot<void, FILEHANDLE>(base->callbacks, kSetClassCaps, &config);
  Check(base->size == 1623.0, "size %.1f", base->size);
  // 1.5e12 + 129 is a whole number that a double holds exactly, so == is justified.
  Check(base->emptyMass == 1.5e12 + 74 + 55,
        "empty mass %.1f: the base's, plus the two members of the set-up crew", base->emptyMass);
  Check(base->transponder && Near(base->touchdown[0].y, -21.146) &&
            Near(base->touchdown[1].x, -240) && Near(base->touchdown[2].z, -250),
        "touchdown points and transponder; %d set-up calls", base->classCapsCalls);
  const char* ids[] = {"1", "2", "3", "4", "5", "UMmu"};
  // The count is tested first, so the loop never reads an unused entry; it stops at the first
  // mismatch.
  bool idsOk = base->attachmentCount == 6;
  for (int i = 0; idsOk && i < 6; ++i) {
    idsOk = std::strcmp(base->attachments[i].id, ids[i]) == 0 && !base->attachments[i].toparent;
  }
  Check(idsOk, "%d attachment points to children: pads 1 to 5, then the crew airlock \"UMmu\"",
        base->attachmentCount);
  // The point doubles as a notice board for the crew airlock: its position and direction carry the
  // box, and rot.x is 0 for closed and 1 for open, as Eva sees after key A.
  AttachmentRecord* airlock = AttachmentById(base, "UMmu");
  Check(airlock != nullptr && NearV(airlock->pos, _V(-76, -71, -23)) &&
            NearV(airlock->dir, _V(2, 617, 624)) && Near(airlock->rot.x, 0),
        "the crew airlock point carries Airlock1's box, door closed");
  bool beaconsOk = base->beaconCount == 7;
  for (int i = 0; beaconsOk && i < 7; ++i) {
    const BEACONLIGHTSPEC* b = base->beacons[i];
    // The start offsets step down by 0.2 along the row: 1.2 for beacon 1, 1.0 for beacon 2, and
    // 0.0 for beacon 7.
    beaconsOk = b->shape == BEACONSHAPE_STAR && b->size == 3.0 && b->period == 0.8 &&
                b->duration == 0.3 && Near(b->tofs, (6 - i) * 0.2) && b->col->x == 1.0;
  }
  Check(beaconsOk, "7 beacons, read through the base's own records");
  // The count is checked again because beacons[0] is null if none were added.
  Check(base->beaconCount == 7 && NearV(*base->beacons[0]->pos, _V(-11.08, -21.143, 578.06)),
        "beacon 1 stands on pad 1");
  Check(LitBeacon(base) == 1, "only beacon 1 is lit: pad 1 is selected");
  Check(base->meshCount == 1 && base->meshes[0] != nullptr &&
            std::strcmp(base->meshes[0], "DUNEHOLD3.19") == 0 && base->meshVisibility[0] == 0x13,
        "mesh %s loaded and added, visibility 0x%x", base->meshes[0] ? base->meshes[0] : "(none)",
        base->meshVisibility[0]);
}

// Its contents do not matter: LoadState compares only the address that comes back.
int scenarioStatus = 0;  // the host's status record, passed through untouched

void LoadState(Vessel* base, const char* block) {
  Section("slot 2, clbkLoadStateEx");
  // Cleared so that the comparison sees this load's lines alone.
  base->parsedText[0] = '\0';
  base->parsedLines = 0;
  LoadBlock(base, block, &scenarioStatus);
  // Each line handed back ends in '|' in the record. The UMMUCREW lines must be absent, since the
  // base keeps those for itself.
  Check(std::strcmp(base->parsedText, "STATUS Landed Moon|HEADING 0.00|") == 0 &&
            base->parsedStatus == &scenarioStatus,
        "the host's own lines came back to ParseScenarioLineEx: %s", base->parsedText);
  // The loaded crew has to replace the set-up crew. Adding to it would count 129 kg twice and give
  // 1.5e12 + 258.
  Check(base->emptyMass == 1.5e12 + 74 + 55, "the loaded crew weighs as the set-up crew did");
}

void PostCreation(Vessel* base) {
  Section("slot 4, clbkPostCreation: the sound add-on");
  // The result is dropped on purpose: this moves the mark past earlier calls, so only what
  // clbkPostCreation asks is compared.
  NewSoundCalls();
  CallSlot<void>(base->callbacks, kPostCreation);
  char expected[1024];
  // The first line holds the base's handle, which differs between runs, so the expected text is
  // built here.
  std::snprintf(expected, sizeof expected,
                "GetVesselSoundID3 %p\n"
                "ReplaceStockOBSound3 7 Sound\\Vessel\\DUNEHOLD\\ambient.wav 15\n"
                "LoadVesselWaveOBSound3 7 2 Sound\\Vessel\\DUNEHOLD\\airlockclose.wav 4\n"
                "LoadVesselWaveOBSound3 7 3 Sound\\Vessel\\DUNEHOLD\\elevatorupdown.wav 4\n"
                "LoadVesselWaveOBSound3 7 1 Sound\\Vessel\\DUNEHOLD\\doorclose.wav 4\n"
                "SoundOption3 7 5 0\nSoundOption3 7 6 0\nSoundOption3 7 7 0\nSoundOption3 7 1 0\n"
                "SoundOption3 7 13 0\nSoundOption3 7 14 1\nSoundOption3 7 16 0\n"
                "SoundOption3 7 17 0\n",
                static_cast<void*>(base));
  // Kept in a variable because asking again would move the mark and return nothing to print on a
  // mismatch.
  const char* calls = NewSoundCalls();
  Check(std::strcmp(calls, expected) == 0,
        "the base found the add-on by GetModuleHandle and made its 13 calls in order");
  if (std::strcmp(calls, expected) != 0) Print("        got:\n%s", calls);
  Check(!FileExists("OrbiterSound_Log.txt"), "no sound error log written");
}

void Greeting(Vessel* base) {
  Section("focus, slot 9 clbkVisualCreated and the first frame");
  // No vessel had the focus before, so the only callback is the one telling the base it gained it.
  probe::SetFocusVessel(base);
  int visual = 0;
  CallSlot<void, VISHANDLE, int>(base->callbacks, kVisualCreated, &visual, 1);
  Frame(0.05);
  // The buffer behind the debug line is 256 bytes, so a length under 256 means the greeting and
  // its ending zero fit.
  Check(StartsWith(DebugLine(), "Welcome aboard. UMMU Keys:") && std::strlen(DebugLine()) < 256,
        "frame (slots 6, 7): the debug line greets: \"%.40s...\"", DebugLine());
}

void Keys(Vessel* base) {
  Section("slot 20, clbkConsumeBufferedKey");
  int consumed = Key(base, OAPI_KEY_S);
  // A frame is run between the key and the look at the debug line, here and after the keys below.
  Frame(0.05);
  Check(consumed == 1 &&
            std::strcmp(DebugLine(), "2 souls aboard ship Base1, 97 seats available") == 0,
        "key S returns %d; the debug line: \"%s\"", consumed, DebugLine());
  consumed = Key(base, OAPI_KEY_S, false);
  Check(consumed == 0, "key S released: returns %d", consumed);
  consumed = Key(base, OAPI_KEY_Q);
  Check(consumed == 0, "key Q, not one of the base's: returns %d", consumed);

  // Key 9 returns 0 just as the unknown key Q does, yet it changes the airlock. The return value
  // does not tell whether the base acted, so the debug line and the point are checked.
  consumed = Key(base, OAPI_KEY_9);
  Frame(0.05);
  AttachmentRecord* airlock = AttachmentById(base, "UMmu");
  Check(consumed == 0 && std::strcmp(DebugLine(), "Active dock number changed to: Airlock2") == 0 &&
            airlock != nullptr && NearV(airlock->pos, _V(-692, -675, -23)),
        "key 9 returns %d: \"%s\", the crew airlock point moves to Airlock2", consumed,
        DebugLine());
  // The airlock pointer from above is still good: the same record has to move back.
  Key(base, OAPI_KEY_0);
  Frame(0.05);
  Check(std::strcmp(DebugLine(), "Active dock number changed to: Airlock1") == 0 &&
            airlock != nullptr && NearV(airlock->pos, _V(-76, -71, -23)),
        "key 0: back to Airlock1");
}

// The slots the base leaves to the host must reach the host's defaults,
// each with its own arguments and the object it was called on.
void DefaultSlots(Vessel* base) {
  Section("the slots the base does not override reach the host's VESSEL2");
  void* o = base->callbacks;
  char expected[160];
  // Its address serves as several kinds of handle; the defaults only have to report the same
  // address back.
  int marker = 0;
  VECTOR3 p = _V(1.5, 2.5, 3.5);
  // Uses expected by reference, so that text must be filled in before each call. The host
  // remembers only its last default call, so every slot call needs its expect before the next one.
  auto expect = [&](int slot, const char* name, bool resultOk) {
    Check(probe::LastDefaultSelf() == o && std::strcmp(probe::LastDefault(), expected) == 0 &&
              resultOk,
          "slot %2d %s: \"%s\"", slot, name, probe::LastDefault());
  };
  CallSlot<void, const void*>(o, kSetStateEx, &marker);
  std::snprintf(expected, sizeof expected, "clbkSetStateEx %p", static_cast<void*>(&marker));
  expect(kSetStateEx, "clbkSetStateEx", true);
  // The slot is called directly, so the host's clock does not move. The values are exact in binary
  // and print without rounding.
  CallSlot<void, double, double, double>(o, kPreStep, 12.25, 0.5, 51234.125);
  std::snprintf(expected, sizeof expected, "clbkPreStep 12.250 0.500 51234.125");
  expect(kPreStep, "clbkPreStep", true);
  bool b = CallSlot<bool, double, double, const char*, const char*>(o, kPlaybackEvent, 3.5, 4.25,
                                                                    "KEY", "S");
  std::snprintf(expected, sizeof expected, "clbkPlaybackEvent 3.500 4.250 KEY S");
  // The host's default answers false, and that answer must come back through the base's slot as
  // well; the same goes for the other bool slots below.
  expect(kPlaybackEvent, "clbkPlaybackEvent", !b);
  CallSlot<void, VISHANDLE, int>(o, kVisualDestroyed, &marker, 3);
  std::snprintf(expected, sizeof expected, "clbkVisualDestroyed %p 3", static_cast<void*>(&marker));
  expect(kVisualDestroyed, "clbkVisualDestroyed", true);
  CallSlot<void, int>(o, kRCSMode, 2);
  std::snprintf(expected, sizeof expected, "clbkRCSMode 2");
  expect(kRCSMode, "clbkRCSMode", true);
  CallSlot<void, DWORD>(o, kADCtrlMode, 7);
  std::snprintf(expected, sizeof expected, "clbkADCtrlMode 7");
  expect(kADCtrlMode, "clbkADCtrlMode", true);
  CallSlot<void, int>(o, kHUDMode, 3);
  std::snprintf(expected, sizeof expected, "clbkHUDMode 3");
  expect(kHUDMode, "clbkHUDMode", true);
  CallSlot<void, int, int>(o, kMFDMode, 1, 4);
  std::snprintf(expected, sizeof expected, "clbkMFDMode 1 4");
  expect(kMFDMode, "clbkMFDMode", true);
  CallSlot<void, int, bool>(o, kNavMode, 5, true);
  std::snprintf(expected, sizeof expected, "clbkNavMode 5 1");
  expect(kNavMode, "clbkNavMode", true);
  // Passes the base's own record, so the handle is one the host knows.
  CallSlot<void, int, OBJHANDLE>(o, kDockEvent, 1, base);
  std::snprintf(expected, sizeof expected, "clbkDockEvent 1 %p", static_cast<void*>(base));
  expect(kDockEvent, "clbkDockEvent", true);
  CallSlot<void, double>(o, kAnimate, 99.5);
  std::snprintf(expected, sizeof expected, "clbkAnimate 99.500");
  expect(kAnimate, "clbkAnimate", true);
  int direct = CallSlot<int, char*>(o, kConsumeDirectKey, kstate);
  std::snprintf(expected, sizeof expected, "clbkConsumeDirectKey %p", static_cast<void*>(kstate));
  expect(kConsumeDirectKey, "clbkConsumeDirectKey", direct == 0);
  b = CallSlot<bool>(o, kLoadGenericCockpit);
  std::snprintf(expected, sizeof expected, "clbkLoadGenericCockpit");
  expect(kLoadGenericCockpit, "clbkLoadGenericCockpit", !b);
  b = CallSlot<bool, int>(o, kLoadPanel, 2);
  std::snprintf(expected, sizeof expected, "clbkLoadPanel 2");
  expect(kLoadPanel, "clbkLoadPanel", !b);
  b = CallSlot<bool, int, int, int, int>(o, kPanelMouseEvent, 1, 2, 30, 40);
  std::snprintf(expected, sizeof expected, "clbkPanelMouseEvent 1 2 30 40");
  expect(kPanelMouseEvent, "clbkPanelMouseEvent", !b);
  b = CallSlot<bool, int, int, SURFHANDLE>(o, kPanelRedrawEvent, 3, 4, &marker);
  std::snprintf(expected, sizeof expected, "clbkPanelRedrawEvent 3 4 %p",
                static_cast<void*>(&marker));
  expect(kPanelRedrawEvent, "clbkPanelRedrawEvent", !b);
  b = CallSlot<bool, int>(o, kLoadVC, 6);
  std::snprintf(expected, sizeof expected, "clbkLoadVC 6");
  expect(kLoadVC, "clbkLoadVC", !b);
  // The vector goes by reference, and its three values appear in the text, so they must have
  // arrived intact.
  b = CallSlot<bool, int, int, VECTOR3&>(o, kVCMouseEvent, 7, 8, p);
  std::snprintf(expected, sizeof expected, "clbkVCMouseEvent 7 8 1.5 2.5 3.5");
  expect(kVCMouseEvent, "clbkVCMouseEvent", !b);
  b = CallSlot<bool, int, int, SURFHANDLE>(o, kVCRedrawEvent, 9, 10, &marker);
  std::snprintf(expected, sizeof expected, "clbkVCRedrawEvent 9 10 %p",
                static_cast<void*>(&marker));
  expect(kVCRedrawEvent, "clbkVCRedrawEvent", !b);
}

// Blue pixels in pad 1's row while the pad is empty. Hud sets it and Pads compares with it; -1 is
// a value no count can have.
int padRowEmptyBlue = -1;

void Hud(Vessel* base, HudSurface& hud) {
  Section("slot 11, clbkDrawHUD on a GDI memory surface");
  TEXTMETRICA tm = {};
  GetTextMetricsA(hud.dc, &tm);
  // The rows are placed by font height, so the check works with whatever font the device context
  // has. With h = 16 the camera line is rows 144 to 159 and the pad lines lie in rows 160 to 274.
  const int h = tm.tmHeight;
  const int before = probe::DefaultDrawHudCalls();
  DrawHud(base, hud);
  char expected[96];
  std::snprintf(expected, sizeof expected, "clbkDrawHUD 1 %d %p", kHudWidth,
                static_cast<void*>(hud.dc));
  Check(probe::DefaultDrawHudCalls() == before + 1 &&
            std::strcmp(probe::LastDefault(), expected) == 0,
        "the base called the host's own clbkDrawHUD first, with the same surface");
  const int redIn = CountColour(hud, kCameraRgb, 9 * h, 10 * h);
  const int redAll = CountColour(hud, kCameraRgb, 0, kHudHeight);
  // Equal counts in the row and on the whole surface mean that no red was drawn elsewhere.
  Check(h > 0 && redIn > 0 && redIn == redAll,
        "font height %d: the camera line is drawn in red, in its row only (%d pixels)", h, redIn);
  const int blueIn = CountColour(hud, kPadRgb, 10 * h, 17 * h + 3);
  const int blueAll = CountColour(hud, kPadRgb, 0, kHudHeight);
  Check(blueIn > 0 && blueIn == blueAll,
        "the pad lines are drawn in blue, in their rows (%d pixels)", blueIn);
  // Pad 1's row only: with h = 16, rows 195 to 210.
  padRowEmptyBlue = CountColour(hud, kPadRgb, 12 * h + 3, 13 * h + 3);
}

void Pads(Vessel* base, HudSurface& hud) {
  Section("pads: select, hold a ship, doors, hatch, lift, release");
  Key(base, OAPI_KEY_W);
  Check(LitBeacon(base) == 2, "key W: pad 2 selected, only beacon 2 lit (%d)", LitBeacon(base));
  // Five presses in all for five pads, so the selection must wrap from pad 5 to pad 1.
  for (int i = 0; i < 4; ++i) Key(base, OAPI_KEY_W);
  Check(LitBeacon(base) == 1, "four more: pad 1 again, only beacon 1 lit");

  AttachmentRecord* pad1 = AttachmentById(base, "1");
  // Worked out now, while the lift is down; pad1->pos itself changes later when the lift moves.
  const VECTOR3 padPoint = GlobalOf(base, pad1->pos);
  // The ship is put slightly off the pad. Its point lies 2 m below its centre, so it starts about
  // 2 m above the pad's point and key K has to close that gap.
  Vessel* ship = probe::NewRecord("Shuttle1", "Visitor",
                                  _V(padPoint.x + 0.03, padPoint.y + 4.0, padPoint.z + 0.02));
  ship->iface = new VESSEL(ship, 1);
  ship->plain = true;
  ship->iface->CreateAttachment(true, _V(0, -2, 0), _V(0, -1, 0), _V(0, 0, 1), "APR1", false);
  AttachmentRecord* apr = AttachmentById(ship, "APR1");
  int consumed = Key(base, OAPI_KEY_K);
  // partner is compared with the address of the ship's own record, so the link must lead to this
  // very point.
  Check(consumed == 1 && pad1->partner == apr && NearV(GlobalOf(ship, apr->pos), padPoint),
        "key K: Shuttle1 hangs by APR1 on pad 1");
  Frame(0.05);
  Check(base->iface->GetAttachmentStatus(pad1) == ship, "the host reports pad 1 holding Shuttle1");

  // Drops the sounds of the steps above, so the comparison is for key D alone.
  NewSoundCalls();
  Key(base, OAPI_KEY_D);
  Check(std::strcmp(NewSoundCalls(), "PlayVesselWaveOBSound3 7 1 0 255 0\n") == 0,
        "key D plays the door sound");
  Run(4.1);
  // The count is over all 33 animations, so it also shows that nothing else stands at 1.0. It
  // grows with each step: 2 for the doors, 4 with the hatch, 5 with the lift.
  Check(AnimationsAt(base, 1.0) == 2, "4.1 s later: pad 1's two door leaves stand open");
  Key(base, OAPI_KEY_O);
  Run(4.1);
  Check(AnimationsAt(base, 1.0) == 4, "key O, 4.1 s: and its two hatch leaves");
  Key(base, OAPI_KEY_G);
  Run(5.2);
  // The lift's travel added to its lowest height: -21.143 + 17.281 = -3.862.
  const double raised = -21.143 + 17.281;
  Check(AnimationsAt(base, 1.0) == 5 && Near(pad1->pos.y, raised, 1e-9) &&
            Near(GlobalOf(ship, apr->pos).y, raised, 1e-9),
        "key G, 5.2 s: the lift is up, pad 1's point at y %.3f and Shuttle1 with it", pad1->pos.y);

  DrawHud(base, hud);
  TEXTMETRICA tm = {};
  GetTextMetricsA(hud.dc, &tm);
  const int h = tm.tmHeight;
  const int heldBlue = CountColour(hud, kPadRgb, 12 * h + 3, 13 * h + 3);
  // The text is not read back; a count different from the empty row's shows that the line has
  // changed.
  Check(heldBlue > 0 && heldBlue != padRowEmptyBlue,
        "the HUD's pad 1 line now names the ship (%d blue pixels, %d when empty)", heldBlue,
        padRowEmptyBlue);

  // The lift goes down before the release, so key J is tried with the pad at its starting height.
  Key(base, OAPI_KEY_G);
  Run(5.2);
  Check(Near(pad1->pos.y, -21.143, 1e-9), "key G again: the lift is down (y %.3f)", pad1->pos.y);
  Key(base, OAPI_KEY_J);
  // Both ends must be cleared, since each record holds its own pointer to the other.
  Check(pad1->partner == nullptr && apr->partner == nullptr && Near(ship->vel.y, 2.2),
        "key J: Shuttle1 let go, pushed up at %.1f m/s", ship->vel.y);
}

void Eva(Vessel* base) {
  Section("EVA and the crew vessel's return");
  Key(base, OAPI_KEY_1);
  Frame(0.05);
  Check(StartsWith(DebugLine(), "Slot 1  Eng \"Bram Oakhill\" aged 27 Selected for EVA"),
        "key 1: \"%.50s...\"", DebugLine());
  // Taken before key A, so the comparison after the frame covers the airlock's sound only.
  NewSoundCalls();
  const int consumed = Key(base, OAPI_KEY_A);
  Frame(0.05);
  AttachmentRecord* airlock = AttachmentById(base, "UMmu");
  Check(consumed == 0 && std::strcmp(DebugLine(), "Pad Airlock1 is now open") == 0 &&
            airlock != nullptr && Near(airlock->rot.x, 1),
        "key A returns %d: \"%s\", the crew airlock point says open", consumed, DebugLine());
  Check(std::strcmp(NewSoundCalls(), "PlayVesselWaveOBSound3 7 2 0 255 0\n") == 0,
        "and plays the airlock sound");

  // Kept to check the member's 55 kg twice: gone after the exit, back after the return.
  const double massBefore = base->emptyMass;
  Key(base, OAPI_KEY_E);
  Vessel* crew = probe::FindByName("UMmu_Eng-Bram_Oakhill");
  // The rest of this step reads through crew, so it ends here if the vessel was not made.
  if (!Check(crew != nullptr && std::strcmp(crew->className, "UMmu") == 0,
             "key E: oapiCreateVessel made UMmu_Eng-Bram_Oakhill of class UMmu")) {
    return;
  }
  // The host reads the file inside oapiCreateVessel, so the base must have written and closed it
  // before that call. The vessel's name has an underscore where the record keeps the blank.
  Check(crew->exchangeRead && std::strcmp(crew->exchangeName, "UMmu_Eng-Bram Oakhill") == 0 &&
            crew->exchangeAge == 27 && crew->exchangePulse == 67 && crew->exchangeWeight == 55,
        "config\\UMmutmp.cfg, written by the base, names %s, aged %d, pulse %d, %d kg",
        crew->exchangeName, crew->exchangeAge, crew->exchangePulse, crew->exchangeWeight);
  const VECTOR3 evaPoint = GlobalOf(base, _V(-73.89719, -19.971, 620.3109));
  Check(NearV(crew->pos, evaPoint), "the member stands at Airlock1's EVA point (%.2f, %.2f, %.2f)",
        crew->pos.x, crew->pos.y, crew->pos.z);
  Check(Near(base->emptyMass, massBefore - 55), "the base is 55 kg lighter");

  // The member walks out before the next frame, as the crew add-on's vessel would.
  crew->pos = GlobalOf(base, _V(-73.9, -19.971, 640.3));
  Frame(0.05);
  Check(std::strcmp(DebugLine(), "EVA OK - Bram Oakhill left the ship") == 0, "\"%s\"",
        DebugLine());
  Run(1.0);
  // Comparing the pointer shows that the same vessel is still there, not a new one of the same
  // name.
  Check(probe::FindByName("UMmu_Eng-Bram_Oakhill") == crew,
        "20 m outside the airlock, 1 s: still out");
  Key(base, OAPI_KEY_S);
  Frame(0.05);
  Check(std::strcmp(DebugLine(), "1 souls aboard ship Base1, 98 seats available") == 0,
        "key S: \"%s\"", DebugLine());

  crew->pos = GlobalOf(base, _V(-73.9, -19.971, 620.3));
  Run(1.0);
  // Looked up by name because crew now points to a deleted record and must not be used again.
  Check(probe::FindByName("UMmu_Eng-Bram_Oakhill") == nullptr,
        "back in the airlock, 1 s: the base took the crew vessel away");
  Check(std::strcmp(DebugLine(), "Eng \"Bram Oakhill\" aged 27 entered into our ship") == 0,
        "\"%s\"", DebugLine());
  // Deleting a focused vessel clears the focus in the host, so the focus has to be on the base for
  // keys to make sense afterwards.
  Check(Near(base->emptyMass, massBefore) && probe::FocusVessel() == base,
        "55 kg heavier again, and the focus is on the base");
}

// Has the two leading blanks that oapiWriteScenario_string puts before each item. The crew is the
// one main loads, in the same order, so the exit and return must not have changed the list.
const char kSavedBlock[] =
    "  STATUS Landed Moon\n"
    "  HEADING 0.00\n"
    "  UMMUCREW Capt-Jory_Penmark-41-65-74\n"
    "  UMMUCREW Eng-Bram_Oakhill-27-67-55\n";

void SaveAndLoad(const Module& m, Vessel* base, Vessel** second) {
  Section("slot 1, clbkSaveState, and the block loaded into a second base");
  // Zeroed, because the writer appends at length and only ever sets overflow, never clears it.
  ScenarioWriter writer = {};
  CallSlot<void, FILEHANDLE>(base->callbacks, kSaveState, &writer);
  Check(!writer.overflow && std::strcmp(writer.text, kSavedBlock) == 0,
        "the saved block: the host's lines, then one UMMUCREW line per member");
  if (std::strcmp(writer.text, kSavedBlock) != 0) Print("        got:\n%s", writer.text);

  char block[2200];
  // The saved text has no END line, yet the reader stops at one, so it is added here. 2047
  // characters plus "END\n" fit the 2200 bytes.
  std::snprintf(block, sizeof block, "%sEND\n", writer.text);
  Vessel* base2 = MakeModuleVessel(m, "Base2", _V(-3000, 0, 2000));
  *second = base2;
  if (!Check(base2 != nullptr && base2->iface != nullptr, "ovcInit for Base2")) return;
  int config = 0;
  // The same order as for the first base: class set-up, then load, then post-creation.
  CallSlot<void, FILEHANDLE>(base2->callbacks, kSetClassCaps, &config);
  LoadState(base2, block);
  NewSoundCalls();
  CallSlot<void>(base2->callbacks, kPostCreation);
  char expected[64];
  std::snprintf(expected, sizeof expected, "GetVesselSoundID3 %p\n", static_cast<void*>(base2));
  // Only the first line is compared, the one that holds Base2's own handle.
  Check(StartsWith(NewSoundCalls(), expected), "Base2 asked the sound add-on for its own id");

  probe::SetFocusVessel(base2);
  // Checked before any frame runs, so the line was emptied by the focus callback and not by a
  // step.
  Check(DebugLine()[0] == '\0', "Base1, losing the focus (slot 5), emptied the debug line");
  Key(base2, OAPI_KEY_S);
  Frame(0.05);
  // The debug line is shared by both bases, so the name in the text shows that Base2 wrote it.
  Check(std::strcmp(DebugLine(), "2 souls aboard ship Base2, 97 seats available") == 0,
        "Base2, key S: \"%s\"", DebugLine());
  Key(base2, OAPI_KEY_2);
  Frame(0.05);
  Check(StartsWith(DebugLine(), "Slot 0 Capt \"Jory Penmark\" aged 41"),
        "Base2, key 2: \"%.40s...\"", DebugLine());
}

}  // namespace

int main() {
  Module m = {};
  if (LoadModule(m)) {
    Vessel* base = MakeModuleVessel(m, "Base1", _V(1000, 0, -500));
    if (CheckObject(m, base)) {
      ClassCaps(base);
      // The first line has no indent and the others do; the host's reader drops leading blanks, so
      // both forms must load alike.
      LoadState(base,
                "STATUS Landed Moon\n  HEADING 0.00\n  UMMUCREW Capt-Jory_Penmark-41-65-74\n"
                "  UMMUCREW Eng-Bram_Oakhill-27-67-55\nEND\n");
      PostCreation(base);
      Greeting(base);
      Keys(base);
      DefaultSlots(base);
      // Zeroed so that FreeHudSurface finds a null dc if the surface could not be made.
      HudSurface hud = {};
      if (Check(MakeHudSurface(hud), "a 32-bit GDI memory surface of %dx%d", kHudWidth,
                kHudHeight)) {
        Hud(base, hud);
        Pads(base, hud);
      }
      FreeHudSurface(hud);
      Eva(base);
      Vessel* base2 = nullptr;
      SaveAndLoad(m, base, &base2);

      Section("ovcExit and FreeLibrary");
      // ovcExit takes the VESSEL pointer that ovcInit returned, not the callback object that lies
      // just before it.
      if (base2 != nullptr && base2->iface != nullptr) m.exit(base2->iface);
      m.exit(base->iface);
      Print("        ovcExit returned for both bases\n");
      // Asked after both ovcExit calls, so a bad handle used during destruction is counted too.
      Check(probe::BadHandleCount() == 0, "no host call came with a handle the host never gave%s%s",
            probe::BadHandleCount() ? ": last " : "", probe::LastBadHandle());
    }
    // Comes after ovcExit, since the code and vtables of the bases live in the module. No slot may
    // be called from here on.
    const BOOL freed = FreeLibrary(m.dll);
    // A handle still found here would mean that something keeps a reference to the module.
    Check(freed != FALSE && GetModuleHandleA("QOR.dll") == nullptr,
          "FreeLibrary unloaded the module");
  }
  Print("%d passed, %d failed\n", passed, failed);
  // The exit code is 0 only when nothing failed, so a script can rely on it without reading the
  // output.
  return failed == 0 ? 0 : 1;
}
