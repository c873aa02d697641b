// The HUD: the host makes a surface for one draw, lets the vessel draw on
// it and reads back the texts. The surface sits behind HudSurface so that a
// Windows build can draw on a real memory device context instead.
#include "internal.h"

#if !defined(_WIN32)
#include "hud_surface.h"
#endif

namespace sim {

namespace {

class HudSurface {
 public:
  virtual ~HudSurface() = default;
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
#endif

std::unique_ptr<HudSurface> MakeSurface() {
#if !defined(_WIN32)
  return std::make_unique<RecordingSurface>();
#else
  return nullptr;  // a memory DC surface goes here
#endif
}

}  // namespace

std::vector<HudText> World::DrawHud(OBJHANDLE h, const HudFont& font) {
  Vessel* v = AsVessel(h);
  if (v == nullptr) return {};
  std::unique_ptr<HudSurface> surface = MakeSurface();
  if (!surface) return {};
  BusyScope busy;
  HUDPAINTSPEC hps{};
  hps.W = 1024;
  hps.H = 768;
  hps.CX = hps.W / 2;
  hps.CY = hps.H / 2;
  hps.Scale = hps.H / 60.0;  // pixels per degree of a 60-degree field of view
  hps.Markersize = hps.H / 40;
  HDC dc = surface->Begin(font);
  {
    CallbackScope scope(v);
    v->iface2->clbkDrawHUD(1, &hps, dc);
  }
  return surface->End();
}

}  // namespace sim
