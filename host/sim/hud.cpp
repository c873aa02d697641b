// The HUD: the host makes a surface for one draw, lets the vessel draw on
// it and reads back the texts. On Linux the surface is the stand-in device
// context of host/win32; on Windows it is a real memory device context with
// a real font, and the texts are caught on their way to GDI.
#include "internal.h"

#if defined(_WIN32)
#include "win32.h"  // <windows.h>, as the module sees it
#else
#include "hud_surface.h"
#endif

namespace sim {

namespace {

constexpr int kHudWidth = 1024;
constexpr int kHudHeight = 768;

class HudSurface {
 public:
  virtual ~HudSurface() = default;
  // The device context to draw on, or null when none could be made.
  virtual HDC Begin(const HudFont& font) = 0;
  virtual std::vector<HudText> End() = 0;
};

#if !defined(_WIN32)
// Records every text call on the stand-in device context.
class RecordingSurface : public HudSurface {
 public:
  HDC Begin(const HudFont& font) override {
    dc_ = HDC__();
    dc_.fontHeight = font.height;
    dc_.fontAveCharWidth = font.aveCharWidth;
    return &dc_;
  }
  std::vector<HudText> End() override {
    std::vector<HudText> out;
    for (const auto& t : dc_.texts) {
      HudText text;
      text.x = t.x;
      text.y = t.y;
      text.color = t.color;
      text.text = t.text;
      text.length = t.length;
      out.push_back(text);
    }
    return out;
  }

 private:
  HDC__ dc_;
};

std::unique_ptr<HudSurface> MakeSurface() { return std::make_unique<RecordingSurface>(); }

#else

// The texts put on the surface's device context during one draw. A module
// calls GDI directly, so the host puts its own TextOutA into the module's
// import table: it calls the real one and keeps what was drawn, where, in
// the device context's text colour, and what GDI answered.
struct TextRecord {
  HDC dc = nullptr;
  std::vector<HudText> texts;
};
TextRecord* recording = nullptr;

BOOL WINAPI RecordingTextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
  const BOOL drawn = TextOutA(dc, x, y, text, length);
  if (recording != nullptr && dc == recording->dc && text != nullptr && length >= 0) {
    HudText t;
    t.x = x;
    t.y = y;
    t.color = GetTextColor(dc);
    t.text.assign(text, static_cast<size_t>(length));
    t.length = length;
    t.drawn = drawn != FALSE;
    recording->texts.push_back(std::move(t));
  }
  return drawn;
}

// Points the module's import of dll!name at `replacement`.
void ReplaceImport(HMODULE module, const char* dll, const char* name, ULONG_PTR replacement) {
  auto* base = reinterpret_cast<BYTE*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return;
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return;
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (dir.VirtualAddress == 0) return;
  for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
       imp->Name != 0; ++imp) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + imp->Name), dll) != 0) continue;
    if (imp->OriginalFirstThunk == 0) continue;  // no names to go by
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (lstrcmpA(reinterpret_cast<const char*>(byName->Name), name) != 0) continue;
      DWORD oldProtect = 0;
      if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE,
                          &oldProtect))
        continue;
      slots->u1.Function = replacement;
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, oldProtect, &oldProtect);
    }
  }
}

// A 1024 x 768 bitmap on a memory device context, with a font of the asked
// pixel height and average width; the metrics the module reads are GDI's.
class MemoryDcSurface : public HudSurface {
 public:
  ~MemoryDcSurface() override { Release(); }

  HDC Begin(const HudFont& font) override {
    dc_ = CreateCompatibleDC(nullptr);
    if (dc_ == nullptr) return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kHudWidth;
    info.bmiHeader.biHeight = -kHudHeight;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    font_ = CreateFontA(font.height, font.aveCharWidth, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                        ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                        FIXED_PITCH | FF_MODERN, "Courier New");
    if (bitmap_ == nullptr || font_ == nullptr) {
      Release();
      return nullptr;
    }
    oldBitmap_ = SelectObject(dc_, bitmap_);
    oldFont_ = SelectObject(dc_, font_);
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(255, 255, 255));
    record_.dc = dc_;
    record_.texts.clear();
    recording = &record_;
    return dc_;
  }

  std::vector<HudText> End() override {
    recording = nullptr;
    std::vector<HudText> texts = std::move(record_.texts);
    Release();
    return texts;
  }

 private:
  void Release() {
    if (recording == &record_) recording = nullptr;
    if (dc_ != nullptr) {
      if (oldFont_ != nullptr) SelectObject(dc_, oldFont_);
      if (oldBitmap_ != nullptr) SelectObject(dc_, oldBitmap_);
      DeleteDC(dc_);
    }
    if (font_ != nullptr) DeleteObject(font_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    dc_ = nullptr;
    font_ = nullptr;
    bitmap_ = nullptr;
    oldFont_ = oldBitmap_ = nullptr;
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  HGDIOBJ oldFont_ = nullptr;
  TextRecord record_;
};

std::unique_ptr<HudSurface> MakeSurface() { return std::make_unique<MemoryDcSurface>(); }

#endif

}  // namespace

#if defined(_WIN32)
void WatchHudText(void* module) {
  ReplaceImport(static_cast<HMODULE>(module), "gdi32.dll", "TextOutA",
                reinterpret_cast<ULONG_PTR>(&RecordingTextOutA));
}
#else
// The stand-in device context records the texts itself.
void WatchHudText(void*) {}
#endif

std::vector<HudText> World::DrawHud(OBJHANDLE h, const HudFont& font) {
  Vessel* v = AsVessel(h);
  if (v == nullptr) return {};
  std::unique_ptr<HudSurface> surface = MakeSurface();
  BusyScope busy;
  HUDPAINTSPEC hps{};
  hps.W = kHudWidth;
  hps.H = kHudHeight;
  hps.CX = hps.W / 2;
  hps.CY = hps.H / 2;
  hps.Scale = hps.H / 60.0;  // pixels per degree of a 60-degree field of view
  hps.Markersize = hps.H / 40;
  HDC dc = surface->Begin(font);
  if (dc == nullptr) return {};
  {
    CallbackScope scope(v);
    v->iface2->clbkDrawHUD(1, &hps, dc);
  }
  return surface->End();
}

}  // namespace sim
