// The pad status block on the host's HUD: texts, places, colours, lengths.
#include "base_fixture.h"

using namespace basetest;

namespace {

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(30, 144, 255);

struct Expected {
  int x, y;
  COLORREF colour;
  std::string text;
};

// The block for a font of height h and average width w.
std::vector<Expected> Block(int h, int w, int camera, const std::string& view, int pad,
                            const std::vector<std::string>& onPads) {
  // The order matters, because ExpectBlock compares by index. With h 16 and w 7 the camera number
  // stands at (7, 144) and the view name at (107, 144).
  std::vector<Expected> e = {
      {w, 9 * h, kRed, "CAMERA: " + std::to_string(camera)},
      {w + 100, 9 * h, kRed, view},
      {w, 10 * h, kBlue, "Landing Pad Selected: " + std::to_string(pad)},
      {w, 11 * h, kBlue, "LANDING PAD STATUS"},
  };
  // Two texts per pad, number first, make 14 in the whole block. With h 16 and w 7, pad 1 is at y
  // 12 * 16 + 3 = 195 and pad 5 at y 259; the names start at x 21.
  for (int i = 0; i < 5; ++i) {
    e.push_back({w, (12 + i) * h + 3, kBlue, std::to_string(i + 1) + ": "});
    e.push_back({w + 14, (12 + i) * h + 3, kBlue, onPads[i]});
  }
  return e;
}

void ExpectBlock(const std::vector<sim::HudText>& got, const std::vector<Expected>& want) {
  // A mismatch leaves this helper before the loop can index past the end of got, but the calling
  // test carries on.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].text, want[i].text) << "text " << i + 1;
    // The length counts trailing spaces, so "External " must be drawn with 9 characters.
    EXPECT_EQ(got[i].length, static_cast<int>(want[i].text.size())) << "text " << i + 1;
    EXPECT_EQ(got[i].x, want[i].x) << "text " << i + 1;
    EXPECT_EQ(got[i].y, want[i].y) << "text " << i + 1;
    EXPECT_EQ(got[i].color, want[i].colour) << "text " << i + 1;
  }
}

const std::vector<std::string> kEmptyPads(5, "-----");

TEST_F(BaseTest, HudBlockOfAFreshBase) {
  // Taken before drawing, so that the check below does not depend on draws made earlier.
  const int drawsBefore = W().DefaultHudDraws(base_);
  sim::HudFont font;
  font.height = 16;
  font.aveCharWidth = 7;
  ExpectBlock(W().DrawHud(base_, font), Block(16, 7, 0, "External ", 1, kEmptyPads));
  EXPECT_EQ(W().DefaultHudDraws(base_), drawsBefore + 1) << "the host's own HUD first";
}

// The rows follow the font's height; names start 14 pixels in, whatever the width.
TEST_F(BaseTest, HudBlockFollowsTheFont) {
  sim::HudFont font;
  font.height = 23;
  // At width 7 the 14 pixel indent could also be two character widths. At 40 the two differ: the
  // names must start at x 54, not 120.
  font.aveCharWidth = 40;
  ExpectBlock(W().DrawHud(base_, font), Block(23, 40, 0, "External ", 1, kEmptyPads));
}

struct ViewName {
  int presses;
  const char* name;
};

TEST_F(BaseTest, HudShowsEveryCameraViewName) {
  // The names are compared exactly, and "Pad#3" and "Pad#6" have no trailing space while the
  // others do.
  const ViewName kViews[] = {{1, "Pad#1 "}, {2, "Pad#2 "}, {3, "Pad#3"},      {4, "Pad#4 "},
                             {5, "Pad#5 "}, {6, "Pad#6"},  {7, "Cargo Bay "}, {8, "External "}};
  int pressed = 0;
  for (const ViewName& v : kViews) {
    // The count carries over from one entry to the next, so the table must stay in ascending order
    // of presses. The eighth press wraps the camera number to 8 % 8 = 0.
    for (; pressed < v.presses; ++pressed) Key(OAPI_KEY_V);
    const std::vector<sim::HudText> texts = W().DrawHud(base_, sim::HudFont());
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "CAMERA: " + std::to_string(v.presses % 8));
    EXPECT_EQ(texts[1].text, v.name);
    EXPECT_EQ(texts[1].length, static_cast<int>(std::string(v.name).size()));
  }
}

TEST_F(BaseTest, HudShowsTheSelectedPadAndWhatEachPadHolds) {
  OBJHANDLE ship = MakeVessel("Starling", "Visitor", {"ATTACH APR 0 0 0"});
  // Just above pad 3, which the two W presses select from pad 1 before K attaches.
  W().Place(ship, base_, {-678.7, -20, -280.51});
  Keys("WW");
  Key(OAPI_KEY_K);
  std::vector<std::string> pads = kEmptyPads;
  pads[2] = "Starling";
  ExpectBlock(W().DrawHud(base_, sim::HudFont()), Block(16, 7, 0, "External ", 3, pads));

  Key(OAPI_KEY_J);
  // Three more presses go from pad 3 over 4 and 5 back to 1.
  Keys("WWW");
  ExpectBlock(W().DrawHud(base_, sim::HudFont()), Block(16, 7, 0, "External ", 1, kEmptyPads));
}

// A held vessel's name is shown with at most the 99 characters it is fetched with.
TEST_F(BaseTest, HudCutsALongVesselName) {
  const std::string name(300, 'n');
  OBJHANDLE ship = MakeVessel(name, "Visitor", {"ATTACH APR 0 0 0"});
  W().Place(ship, base_, {-11.08, -20, 578.06});
  Key(OAPI_KEY_K);
  // Stops here if nothing was attached, so that a failed attach is not mistaken for a wrong HUD
  // text.
  ASSERT_EQ(Pad(1).attached, ship);
  std::vector<std::string> pads = kEmptyPads;
  pads[0] = name.substr(0, 99);
  ExpectBlock(W().DrawHud(base_, sim::HudFont()), Block(16, 7, 0, "External ", 1, pads));
}

}  // namespace
