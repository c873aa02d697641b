// Host texts: object names, the debug line, the date number, the random
// source, meshes and the HUD surface.
#include <cstring>

#include "host_fixture.h"
#include "hud_surface.h"

namespace {

// Calls the host's text, random, mesh and drawing functions as a vessel module would and compares
// the results with the world's own records. Most tests stand alone: they make a vessel or fill a
// buffer, call the function and look at what it wrote or stored. Limits get the most attention,
// such as buffer ends, bad dates and refused lengths.
class TextTest : public HostTest {};

TEST_F(TextTest, ObjectNameIsCutToTheBufferAndAlwaysTerminated) {
  OBJHANDLE h = Make("LongShipName", "Visitor");
  // The size n includes the terminator, so n = 5 leaves four letters and the 12 letters of the
  // name need 13.
  const struct {
    int n;
    const char* want;
  } cases[] = {{1, ""},
               {2, "L"},
               {5, "Long"},
               {12,
                "LongShipNa"
                "m"},
               {13, "LongShipName"},
               {100, "LongShipName"}};
  for (const auto& c : cases) {
    char buf[128];
    // The filler makes a write beyond the n characters visible at buf[n].
    std::memset(buf, '#', sizeof(buf));
    oapiGetObjectName(h, buf, c.n);
    EXPECT_STREQ(buf, c.want) << "n = " << c.n;
    EXPECT_EQ(buf[c.n], '#') << "nothing written past n = " << c.n;
  }
  char untouched[4] = "abc";
  // With size 0 there is no room even for a terminator, so the buffer stays as it is.
  oapiGetObjectName(h, untouched, 0);
  EXPECT_STREQ(untouched, "abc");
  char none[8] = "abc";
  oapiGetObjectName(nullptr, none, sizeof(none));
  EXPECT_STREQ(none, "");
  VESSELSTATUS vs;
  Iface(h)->GetStatus(vs);
  char body[8];
  oapiGetObjectName(vs.rbody, body, sizeof(body));
  // The handle from the status is a planet, so names work for bodies as well as vessels.
  EXPECT_STREQ(body, "Earth");
}

TEST_F(TextTest, DebugLineGuardsSeeAnOverrunAndClearEmptiesTheLine) {
  char* line = oapiDebugString();
  ASSERT_EQ(line, world.DebugLine());
  // The longest text that fits: its terminator takes the last place and must not count as an
  // overrun.
  std::memset(line, 'x', sim::kDebugLineSize - 1);
  line[sim::kDebugLineSize - 1] = '\0';
  EXPECT_TRUE(world.DebugLineIntact());
  EXPECT_EQ(std::strlen(world.DebugLine()), static_cast<size_t>(sim::kDebugLineSize - 1));
  line[sim::kDebugLineSize] = 'y';  // one past the line
  EXPECT_FALSE(world.DebugLineIntact());
  world.Clear();
  EXPECT_TRUE(world.DebugLineIntact());
  EXPECT_STREQ(world.DebugLine(), "");
}

TEST_F(TextTest, DateNumberReadsMonthDayYear) {
  // The number is year * 10000 + month * 100 + day: 2006, 4 and 25 give 20060425. A text that does
  // not fit the form, or a day of 32, gives 0.
  const struct {
    const char* text;
    int want;
  } cases[] = {{"Apr 25 2006", 20060425}, {"Jan  5 1999", 19990105}, {"Dec 31 2030", 20301231},
               {"Foo 25 2006", 0},        {"Apr 2006", 0},           {"", 0},
               {"Apr 32 2006", 0},        {"Apr 25 2006x", 0}};
  for (const auto& c : cases) {
    std::string text = c.text;  // the host takes the date as a writable text
    EXPECT_EQ(Date2Int(&text[0]), c.want) << c.text;
  }
  EXPECT_EQ(Date2Int(nullptr), 0);
}

TEST_F(TextTest, RandomNumbersStayInRangeAndRepeatForASeed) {
  world.SeedRand(7);
  std::vector<double> first;
  for (int i = 0; i < 1000; ++i) {
    const double r = oapiRand();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    first.push_back(r);
  }
  world.SeedRand(7);
  // The same seed must repeat the whole series, not just its start.
  for (double r : first) ASSERT_EQ(oapiRand(), r);
  EXPECT_NE(first.front(), first.back());
}

TEST_F(TextTest, MeshesAreNamedHandlesAndAddedInOrder) {
  OBJHANDLE h = Make("Ship", "Visitor");
  VESSEL* v = Iface(h);
  MESHHANDLE a = oapiLoadMeshGlobal("DUNEHOLD3.19");
  ASSERT_NE(a, nullptr);
  // Loading a name again gives the same handle.
  EXPECT_EQ(oapiLoadMeshGlobal("DUNEHOLD3.19"), a);
  const VECTOR3 ofs{1, 2, 3};
  // The result is the index of the mesh in the vessel's list, counted from 0.
  EXPECT_EQ(v->AddMesh(a), 0u);
  EXPECT_EQ(v->AddMesh(oapiLoadMeshGlobal("Other"), &ofs), 1u);
  v->SetMeshVisibilityMode(0, 0x13);
  const sim::ClassCapsView& caps = world.ClassCaps(h);
  ASSERT_EQ(caps.meshes.size(), 2u);
  EXPECT_EQ(caps.meshes[0].name, "DUNEHOLD3.19");
  EXPECT_EQ(caps.meshes[0].visibilityMode, 0x13u);
  EXPECT_EQ(caps.meshes[1].name, "Other");
  ExpectNear(caps.meshes[1].offset, ofs);
  EXPECT_EQ(caps.size, 20.0) << "the visitor's own set-up";
  EXPECT_EQ(world.EmptyMass(h), 10000.0);
  oapiSetEmptyMass(h, 12345.0);
  EXPECT_EQ(v->GetEmptyMass(), 12345.0);
}

TEST_F(TextTest, DefaultHudDrawIsRecordedAndDrawsNoText) {
  OBJHANDLE h = Make("Ship", "Visitor");
  EXPECT_TRUE(world.DrawHud(h, sim::HudFont()).empty());
  // The draw is counted even though it leaves no text.
  EXPECT_EQ(world.DefaultHudDraws(h), 1);
}

TEST_F(TextTest, GdiRecordsExactlyTheTextLengthAndTheColour) {
  HDC__ surface;
  surface.fontHeight = 20;
  surface.fontAveCharWidth = 9;
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(&surface, &tm));
  EXPECT_EQ(tm.tmHeight, 20);
  EXPECT_EQ(tm.tmAveCharWidth, 9);
  const COLORREF first = SetTextColor(&surface, RGB(255, 0, 0));
  // Each call returns the colour it replaces. Red is the low byte, so RGB(255, 0, 0) reads as
  // 0x0000FF.
  EXPECT_EQ(SetTextColor(&surface, 0xFF901E), 0x0000FFu);
  EXPECT_TRUE(TextOutA(&surface, 3, 4, "External ", 9));
  // The length decides, not the terminator: three of the six letters are kept.
  EXPECT_TRUE(TextOutA(&surface, 5, 6, "abcdef", 3));
  EXPECT_FALSE(TextOutA(&surface, 0, 0, "abc", -1));
  EXPECT_FALSE(TextOutA(&surface, 0, 0, nullptr, 2));
  // The two refused calls left no record.
  ASSERT_EQ(surface.texts.size(), 2u);
  EXPECT_EQ(surface.texts[0].text, "External ");
  EXPECT_EQ(surface.texts[0].color, 0xFF901Eu);
  EXPECT_EQ(surface.texts[1].text, "abc");
  EXPECT_EQ(surface.texts[1].x, 5);
  EXPECT_EQ(surface.texts[1].y, 6);
  // The surface did not start out red, so the red returned above came from the first call.
  EXPECT_NE(first, 0x0000FFu);
}

}  // namespace
