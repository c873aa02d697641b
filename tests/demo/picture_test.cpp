// The picture of the base from above: valid SVG, and, turned into pixels by
// rsvg-convert, it shows what the host holds where it holds it: the held
// ship marked on its pad, the lit beacon on the selected pad, a vessel beyond
// the picture marked at its edge. Its legend names every kind drawn, and
// nothing it writes or marks covers another.
#include <gtest/gtest.h>

#if QOR_HAVE_PNG
#include <png.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "qorsim_process.h"

namespace {

struct Rgb {
  int r, g, b;
};

// Colours the picture's legend gives.
const Rgb kLitBeacon = {0xff, 0xf2, 0x7a};
const Rgb kHeldVessel = {0xff, 0x8c, 0x1a};
const Rgb kVessel = {0x3f, 0xa7, 0xff};

bool Near(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12;
}

std::string Hex(const Rgb& c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

// Checks that the text is well-formed XML as far as elements go: every tag
// closed in order, attributes quoted, one root element.
bool WellFormed(const std::string& xml, std::string* why) {
  std::vector<std::string> open;
  int roots = 0;
  for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
    size_t end = xml.find('>', at);
    if (end == std::string::npos) return *why = "a tag is not closed", false;
    std::string tag = xml.substr(at + 1, end - at - 1);
    if (tag.empty()) return *why = "an empty tag", false;
    if (tag[0] == '?' || tag[0] == '!') continue;
    size_t quotes = 0;
    for (char c : tag) quotes += c == '"';
    if (quotes % 2) return *why = "an attribute quote is not closed in <" + tag + ">", false;
    if (tag[0] == '/') {
      std::string name = tag.substr(1);
      if (open.empty() || open.back() != name) return *why = "</" + name + "> out of order", false;
      open.pop_back();
      continue;
    }
    std::string name = tag.substr(0, tag.find_first_of(" \t\n/"));
    if (open.empty()) ++roots;
    if (tag.back() != '/') open.push_back(name);
  }
  if (!open.empty()) return *why = "<" + open.back() + "> is never closed", false;
  if (roots != 1) return *why = std::to_string(roots) + " root elements", false;
  return true;
}

double Attribute(const std::string& svg, const std::string& name, int index = 0) {
  size_t at = svg.find(" " + name + "=\"");
  if (at == std::string::npos) return NAN;
  const char* p = svg.c_str() + at + name.size() + 3;
  for (int i = 0; i < index; ++i) {
    std::strtod(p, const_cast<char**>(&p));
  }
  return std::strtod(p, nullptr);
}

class Picture {
 public:
#if QOR_HAVE_PNG
  bool Read(const std::string& png, const std::string& svg, std::string* why) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, png.c_str()))
      return *why = "cannot read " + png, false;
    image.format = PNG_FORMAT_RGB;
    pixels_.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels_.data(), 0, nullptr))
      return *why = "cannot decode " + png, false;
    width_ = static_cast<int>(image.width);
    height_ = static_cast<int>(image.height);
    // The root's size in pixels and its viewBox in metres of the base's frame.
    double w = Attribute(svg, "width"), h = Attribute(svg, "height");
    minX_ = Attribute(svg, "viewBox", 0);
    minY_ = Attribute(svg, "viewBox", 1);
    spanX_ = Attribute(svg, "viewBox", 2);
    spanY_ = Attribute(svg, "viewBox", 3);
    if (std::lround(w) != width_ || std::lround(h) != height_)
      return *why = "the PNG is not the size the SVG declares", false;
    return true;
  }
  // The box's look.svg, turned into pixels by rsvg-convert and read.
  bool Render(const Sandbox& box, const std::string& svg, std::string* why) {
    const std::string command =
        "rsvg-convert " + Quoted(box.Path("look.svg")) + " -o " + Quoted(box.Path("look.png"));
    if (std::system(command.c_str()) != 0) return *why = "rsvg-convert failed", false;
    return Read(box.Path("look.png"), svg, why);
  }
#endif
  // The colour at a point (x, z) of the base's frame, seen from above.
  Rgb At(double x, double z) const {
    int px = static_cast<int>(std::lround((x - minX_) * width_ / spanX_));
    int py = static_cast<int>(std::lround((-z - minY_) * height_ / spanY_));
    if (px < 0 || py < 0 || px >= width_ || py >= height_) return {-1, -1, -1};
    const unsigned char* p = &pixels_[3 * (static_cast<size_t>(py) * width_ + px)];
    return {p[0], p[1], p[2]};
  }

 private:
  std::vector<unsigned char> pixels_;
  int width_ = 0, height_ = 0;
  double minX_ = 0, minY_ = 0, spanX_ = 1, spanY_ = 1;
};

const char kDemoScenario[] = QOR_EXAMPLES_DIR "/demo/demo.scn";

struct Case {
  const char* name;
  const char* script;
  struct Spot {
    double x, z;
    Rgb colour;
    bool is;  // the colour is there, or not
  } spots[4];
  const char* says;  // a text the drawing holds
};

TEST(Picture, ShowsTheHeldShipAndTheLitBeaconWhereTheHostHasThem) {
  if (!ToolPresent("rsvg-convert --version"))
    GTEST_SKIP() << "rsvg-convert is missing (Debian: librsvg2-bin); the pixels go unchecked";
#if !QOR_HAVE_PNG
  GTEST_SKIP() << "built without libpng (Debian: libpng-dev); the pixels go unchecked";
#else
  // Pad 1's point (-11.08, 578.06), pad 2's (-683.81, 69.81), pad 3's
  // (-678.7, -280.51); Shuttle3 stands at (-683.9, 180).
  const Case cases[] = {
      {"held on pad 1, pad 2 selected",
       "place Shuttle1 Base1 -11.05 -19.12 578.08\nkey K\nframe\nkey W\nframe\n",
       {{-11.08, 578.06, kHeldVessel, true},
        {-683.81, 69.81, kLitBeacon, true},
        {-678.7, -280.51, kLitBeacon, false},
        {-683.9, 180, kVessel, true}},
       "Shuttle1, held on pad 1"},
      {"released and moved away, pad 1 selected",
       "place Shuttle1 Base1 -11.05 -19.12 578.08\nkey K\nframe\nkey J\nframe\n"
       "place Shuttle1 Base1 300 0 300\nframe\n",
       {{300, 300, kVessel, true},
        {-11.08, 578.06, kLitBeacon, true},
        {-11.08, 578.06, kHeldVessel, false},
        {-683.81, 69.81, kLitBeacon, false}},
       "lift down, holds nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    box.WriteFile("look.qs", c.script);
    QorsimResult r = RunQorsim(
        box, std::string("run ") + kDemoScenario + " --script look.qs --picture look.svg");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    std::string svg = box.ReadFile("look.svg"), why;
    ASSERT_TRUE(WellFormed(svg, &why)) << why;
    EXPECT_NE(svg.find(c.says), std::string::npos);
    Picture picture;
    ASSERT_TRUE(picture.Render(box, svg, &why)) << why;
    for (const Case::Spot& s : c.spots) {
      Rgb seen = picture.At(s.x, s.z);
      EXPECT_EQ(Near(seen, s.colour), s.is)
          << "at (" << s.x << ", " << s.z << ") the picture shows " << Hex(seen)
          << (s.is ? ", not " : ", which is ") << Hex(s.colour);
    }
  }
#endif
}

TEST(Picture, ScriptLineDrawsIntoTheWorkingFolderAndWantsAnSvgName) {
  Sandbox box;
  box.WriteFile("look.qs", "key W\nframe\npicture seen.svg\nexpect file seen.svg\n");
  QorsimResult r = RunQorsim(box, std::string("run ") + kDemoScenario + " --script look.qs");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("picture of Base1 from above drawn to seen.svg"), std::string::npos);

  box.WriteFile("bad.qs", "frame\npicture seen.png\n");
  r = RunQorsim(box, std::string("run ") + kDemoScenario + " --script bad.qs");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("bad.qs:2: the picture is an SVG file"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");  // refused before anything ran
}

}  // namespace

namespace {

// The elements of the drawing as the SVG gives them, each with where it
// stands: inside the legend (the group "legend") or not, and the kind of the
// legend row it belongs to.
struct Element {
  std::string tag;      // "circle", "text", ...
  std::string element;  // its start tag, attributes and all
  std::string content;  // a text's words
  bool inLegend = false;
  std::string row;  // the data-kind of its legend row
};

std::string Attr(const std::string& element, const std::string& name) {
  const size_t at = element.find(" " + name + "=\"");
  if (at == std::string::npos) return "";
  const size_t from = at + name.size() + 3;
  return element.substr(from, element.find('"', from) - from);
}

double NumberAfter(const std::string& element, const std::string& name) {
  const std::string value = Attr(element, name);
  return value.empty() ? 0 : std::atof(value.c_str());
}

std::vector<Element> ElementsOf(const std::string& svg) {
  std::vector<Element> out;
  std::vector<std::string> groups;  // start tags of the open groups
  for (size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
    const size_t end = svg.find('>', at);
    const std::string element = svg.substr(at, end - at);
    if (element.compare(0, 3, "<g ") == 0 || element == "<g") {
      groups.push_back(element);
      continue;
    }
    if (element == "</g") {
      groups.pop_back();
      continue;
    }
    if (element[1] == '/' || element[1] == '?' || element[1] == '!') continue;
    Element e;
    e.tag = element.substr(1, element.find_first_of(" />", 1) - 1);
    e.element = element;
    if (e.tag == "text") e.content = svg.substr(end + 1, svg.find("</text>", at) - end - 1);
    for (const std::string& g : groups) {
      if (Attr(g, "id") == "legend") e.inLegend = true;
      if (!Attr(g, "data-kind").empty()) e.row = Attr(g, "data-kind");
    }
    out.push_back(e);
  }
  return out;
}

bool IsShape(const Element& e) {
  for (const char* tag : {"rect", "circle", "line", "polygon", "path", "ellipse", "polyline"})
    if (e.tag == tag) return true;
  return false;
}

// The room a thing takes in the drawing's own coordinates (y down): a box,
// or a disc for a circle, strokes included.
struct Room {
  std::string what;
  std::string group;  // "text", "frame", "ring", "marker", "pad", "dot"
  bool disc = false;
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // a box
  double cx = 0, cy = 0, r = 0;           // a disc
};

bool Overlap(const Room& a, const Room& b) {
  if (a.disc && b.disc) return std::hypot(a.cx - b.cx, a.cy - b.cy) < a.r + b.r;
  if (!a.disc && !b.disc) return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
  const Room& d = a.disc ? a : b;
  const Room& box = a.disc ? b : a;
  const double nx = std::clamp(d.cx, box.x0, box.x1), ny = std::clamp(d.cy, box.y0, box.y1);
  return std::hypot(d.cx - nx, d.cy - ny) < d.r;
}

// A text and the room it takes, as the picture estimates it (0.6 of the
// size a character; from 0.9 of the size above the baseline to a quarter
// below).
Room TextRoom(const Element& e) {
  std::string text = e.content;
  for (size_t amp; (amp = text.find("&")) != std::string::npos;)  // an entity is one character
    text.replace(amp, text.find(';', amp) - amp + 1, "x");
  const double x = NumberAfter(e.element, "x"), y = NumberAfter(e.element, "y");
  const double size = NumberAfter(e.element, "font-size");
  const double w = 0.6 * size * static_cast<double>(text.size());
  double x0 = x;
  if (Attr(e.element, "text-anchor") == "end") x0 = x - w;
  if (Attr(e.element, "text-anchor") == "middle") x0 = x - w / 2;
  Room r;
  r.what = "\"" + text + "\"";
  r.group = "text";
  r.x0 = x0, r.x1 = x0 + w, r.y0 = y - 0.9 * size, r.y1 = y + 0.25 * size;
  return r;
}

std::vector<std::pair<double, double>> PointsOf(const Element& e) {
  std::vector<std::pair<double, double>> points;
  const std::string list = Attr(e.element, "points");
  const char* p = list.c_str();
  for (char* next;; p = next) {
    const double x = std::strtod(p, &next);
    if (next == p || *next != ',') break;
    p = next + 1;
    const double y = std::strtod(p, &next);
    points.push_back({x, y});
  }
  return points;
}

Room ShapeRoom(const Element& e, const std::string& what, const std::string& group = "") {
  const double half = NumberAfter(e.element, "stroke-width") / 2;
  Room r;
  r.what = what;
  r.group = group;
  if (e.tag == "line") {
    // A door leaf, turned about its first end: all the room it may sweep.
    r.disc = true;
    r.cx = NumberAfter(e.element, "x1"), r.cy = NumberAfter(e.element, "y1");
    r.r =
        std::hypot(NumberAfter(e.element, "x2") - r.cx, NumberAfter(e.element, "y2") - r.cy) + half;
  } else if (e.tag == "circle") {
    r.disc = true;
    r.cx = NumberAfter(e.element, "cx"), r.cy = NumberAfter(e.element, "cy");
    r.r = NumberAfter(e.element, "r") + half;
  } else if (e.tag == "polygon") {
    r.x0 = r.y0 = INFINITY, r.x1 = r.y1 = -INFINITY;
    for (const auto& p : PointsOf(e)) {
      r.x0 = std::min(r.x0, p.first - half), r.x1 = std::max(r.x1, p.first + half);
      r.y0 = std::min(r.y0, p.second - half), r.y1 = std::max(r.y1, p.second + half);
    }
  } else {
    r.x0 = NumberAfter(e.element, "x") - half, r.y0 = NumberAfter(e.element, "y") - half;
    r.x1 = r.x0 + NumberAfter(e.element, "width") + 2 * half;
    r.y1 = r.y0 + NumberAfter(e.element, "height") + 2 * half;
  }
  return r;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// What must not overlap: every text, the selected pad's frame, each
// airlock's ring or disc (its largest circle), each marker of a vessel
// beyond the picture; the pads' pits and leaves and the vessels' dots must
// not be under a text or a marker. A pad's parts lie in its frame, a held
// ship on its pad and a member walking out on the airlock, and open hatch
// leaves slide under the airlocks of pads 2 to 5, as they do.
std::vector<Room> RoomsOf(const std::vector<Element>& elements) {
  std::vector<Room> rooms;
  std::map<std::pair<double, double>, Room> airlocks;  // by centre
  for (const Element& e : elements) {
    if (e.tag == "text") rooms.push_back(TextRoom(e));
    if (e.inLegend) continue;
    const std::string kind = Attr(e.element, "class");
    const bool round = e.tag == "circle", line = e.tag == "line";
    const std::string at = " at (" +
                           Attr(e.element, round  ? "cx"
                                           : line ? "x1"
                                                  : "x") +
                           ", " +
                           Attr(e.element, round  ? "cy"
                                           : line ? "y1"
                                                  : "y") +
                           ")";
    if (kind == "selected-pad" && e.tag == "rect")
      rooms.push_back(ShapeRoom(e, "the selected pad's frame", "frame"));
    if (kind == "beyond" && e.tag == "polygon") rooms.push_back(ShapeRoom(e, "a marker", "marker"));
    if (kind == "pad-pit" || kind == "hatch" || kind == "door-leaf")
      rooms.push_back(ShapeRoom(e, "a " + kind + at, "pad"));
    if (kind == "vessel" || kind == "held-vessel" || kind == "crew-member")
      rooms.push_back(ShapeRoom(e, "the dot of a " + kind + at, "dot"));
    if ((kind == "airlock" || StartsWith(kind, "active-airlock")) && e.tag == "circle") {
      Room ring = ShapeRoom(e, "the ring of the airlock" + at, "ring");
      Room& known = airlocks[{ring.cx, ring.cy}];
      if (ring.r > known.r) known = ring;
    }
  }
  for (const auto& a : airlocks) rooms.push_back(a.second);
  return rooms;
}

std::string RunForPicture(Sandbox& box, const std::string& script, std::string* why) {
  box.WriteFile("look.qs", script);
  QorsimResult r =
      RunQorsim(box, std::string("run ") + kDemoScenario + " --script look.qs --picture look.svg");
  if (r.status != 0) *why = "qorsim ended with status " + std::to_string(r.status) + ": " + r.err;
  return box.ReadFile("look.svg");
}

// Keys that select pad `pad`, make its airlock the active one, hold Shuttle1
// on it, open the pad's doors and hatch and open the crew airlock.
std::string AtPad(int pad, const char* x, const char* z) {
  std::string s;
  for (int i = 1; i < pad; ++i) s += "key W\nframe\nkey 9\nframe\n";
  return s + "place Shuttle1 Base1 " + x + " -19.12 " + z +
         "\nkey K\nframe\nkey D\nrun 4.02\nkey O\nrun 4.02\nkey A\nrun 4.02\n";
}

}  // namespace

// Mended: labels were put at fixed offsets from what they name, so the
// transfer vessel's name sat over Shuttle3's, and the held ship's over the
// selected pad's frame; then pad 1's airlock ring lay over the pad's frame,
// and a pad's name over its open hatch leaf. Now no text, frame, airlock
// ring or marker of a vessel beyond the picture covers another, nor a text
// or marker a pad or a dot, at every pad.
TEST(Picture, NothingCoversAnotherTextFrameRingOrMarker) {
  const std::string far =
      "spawn Visitor Far1 Base1 4000 0 300\nspawn Visitor Far2 Base1 4000 0 320\n"
      "spawn Visitor Far3 Base1 -3000 0 2500\nspawn Visitor Far4 Base1 -4000 0 -3000\nframe\n";
  const struct {
    const char* name;
    std::string script;
    bool frame;  // the selected pad's frame is drawn
  } cases[] = {
      {"transfer vessel beside the ship it goes to",
       "key A\nkey 9\nkey 1\nkey E\nframe 0\nexpect vessel UMmuTShuttle3\n", true},
      {"held on the selected pad", "place Shuttle1 Base1 -11.05 -19.12 578.08\nkey K\nframe\n",
       true},
      {"pad 1 open, pad 2 selected, a member outside Airlock1",
       "place Shuttle1 Base1 -11.05 -19.12 578.08\nkey K\nframe\nkey D\nrun 4.02\nkey O\n"
       "run 4.02\nkey W\nframe\nkey 1\nframe\nkey A\nrun 4.02\nkey E\nframe\n"
       "place UMmu_Eng-Bram_Oakhill Base1 -73.9 -19.971 640\nrun 1\n",
       true},
      {"a short name that would lie on Airlock3", "spawn Visitor V Base1 -705 0 -368\nframe\n",
       true},
      {"pad 1, its airlock active and open, vessels beyond", AtPad(1, "-11.05", "578.08") + far,
       true},
      {"pad 2", AtPad(2, "-683.78", "69.83") + far, true},
      {"pad 3", AtPad(3, "-678.67", "-280.49") + far, true},
      {"pad 4", AtPad(4, "157.06", "-619.48") + far, true},
      {"pad 5", AtPad(5, "781.54", "28.1") + far, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    std::string why;
    const std::string svg = RunForPicture(box, c.script, &why);
    ASSERT_TRUE(why.empty()) << why;
    ASSERT_FALSE(svg.empty());
    const std::vector<Room> rooms = RoomsOf(ElementsOf(svg));
    const auto count = [&](const std::string& what) {
      return std::count_if(rooms.begin(), rooms.end(),
                           [&](const Room& r) { return StartsWith(r.what, what); });
    };
    ASSERT_GT(count("\""), 20);
    EXPECT_EQ(count("the selected pad's frame"), c.frame ? 1 : 0);
    EXPECT_EQ(count("the ring of the airlock"), 5);
    const std::set<std::set<std::string>> mayMeet = {
        {"pad"}, {"pad", "frame"}, {"pad", "ring"}, {"pad", "dot"},
        {"dot"}, {"dot", "frame"}, {"dot", "ring"}};
    for (size_t i = 0; i < rooms.size(); ++i) {
      for (size_t k = i + 1; k < rooms.size(); ++k) {
        if (mayMeet.count({rooms[i].group, rooms[k].group})) continue;
        EXPECT_FALSE(Overlap(rooms[i], rooms[k])) << rooms[i].what << " covers " << rooms[k].what;
      }
    }
  }
}

// A vessel beyond the picture, or whose dot the edge would cut, is an arrow
// at the edge pointing its way from the base, with its name over its
// distance from the base beside it; no dot is drawn cut by the edge.
TEST(Picture, AVesselBeyondThePictureIsAMarkerAtTheEdgePointingItsWay) {
  const struct {
    const char* name;
    const char* spawn;  // NAME X Y Z
    double x, y, z;
    const char* away;  // its distance, as the picture gives it
    const char* edge;  // where the marker stands
    bool onItsWay;     // on the line from the base to the vessel (nothing in the way)
  } cases[] = {
      {"east and high: the distance is not the one over the ground", "Far1", 4000, 3000, 0,
       "5.0 km away", "right", true},
      {"far south", "South", 0, 0, -250000, "250 km away", "bottom", true},
      {"just inside the edge, where its dot would be cut", "Near1", 995, 0, 0, "995 m away",
       "right", true},
      {"west", "West", -2000, 0, -100, "2.0 km away", "left", true},
      {"north-west, where the caption stands", "Nw", -3000, 0, 2500, "3.9 km away", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    std::string why;
    const std::string svg =
        RunForPicture(box,
                      std::string("spawn Visitor ") + c.spawn + " Base1 " + std::to_string(c.x) +
                          " " + std::to_string(c.y) + " " + std::to_string(c.z) + "\nframe\n",
                      &why);
    ASSERT_TRUE(why.empty()) << why;
    const double minX = Attribute(svg, "viewBox", 0), minY = Attribute(svg, "viewBox", 1);
    const double maxX = minX + Attribute(svg, "viewBox", 2),
                 maxY = minY + Attribute(svg, "viewBox", 3);
    const std::vector<Element> elements = ElementsOf(svg);
    std::vector<Element> markers;
    const Element *name = nullptr, *away = nullptr;
    for (const Element& e : elements) {
      if (!e.inLegend && Attr(e.element, "class") == "beyond") markers.push_back(e);
      if (e.tag == "text" && e.content == c.spawn) name = &e;
      if (e.tag == "text" && e.content == c.away) away = &e;
      if (e.tag == "circle" && !e.inLegend && Attr(e.element, "class") != "ground") {
        const Room dot = ShapeRoom(e, "");
        EXPECT_TRUE(dot.cx - dot.r >= minX && dot.cx + dot.r <= maxX && dot.cy - dot.r >= minY &&
                    dot.cy + dot.r <= maxY)
            << "the edge cuts " << e.element;
      }
    }
    ASSERT_EQ(markers.size(), 1u);
    ASSERT_NE(name, nullptr) << "no text \"" << c.spawn << "\"";
    ASSERT_NE(away, nullptr) << "no text \"" << c.away << "\"";
    const std::vector<std::pair<double, double>> points = PointsOf(markers[0]);
    ASSERT_EQ(points.size(), 3u) << markers[0].element;
    // The tip is the corner farthest from the middle of the arrow.
    double mx = 0, my = 0;
    for (const auto& p : points) mx += p.first / 3, my += p.second / 3;
    auto tip = *std::max_element(points.begin(), points.end(), [&](const auto& a, const auto& b) {
      return std::hypot(a.first - mx, a.second - my) < std::hypot(b.first - mx, b.second - my);
    });
    const double pi = std::acos(-1.0);
    const auto apart = [&](double a, double b) {
      return std::fabs(std::remainder(a - b, 2 * pi)) * 180 / pi;
    };
    const double way = std::atan2(-c.z, c.x);  // picture y = -z
    EXPECT_LT(apart(std::atan2(tip.second - my, tip.first - mx), way), 3)
        << "the arrow does not point the vessel's way";
    if (c.onItsWay) {
      EXPECT_LT(apart(std::atan2(my, mx), way), 3) << "the marker is off its way";
    }
    // At the edge, inside the picture, its words beside it.
    const Room arrow = ShapeRoom(markers[0], "");
    EXPECT_TRUE(arrow.x0 >= minX && arrow.x1 <= maxX && arrow.y0 >= minY && arrow.y1 <= maxY);
    const double near = 40;  // metres of the drawing, 30 pixels
    const std::map<std::string, double> from = {{"right", maxX - arrow.x1},
                                                {"left", arrow.x0 - minX},
                                                {"top", arrow.y0 - minY},
                                                {"bottom", maxY - arrow.y1}};
    double least = INFINITY;
    for (const auto& f : from) least = std::min(least, f.second);
    EXPECT_LT(least, near) << "the marker is not at the edge";
    if (*c.edge) {
      EXPECT_LT(from.at(c.edge), near) << "the marker is not at the " << c.edge;
    }
    Room around = arrow;
    around.x0 -= near, around.x1 += near, around.y0 -= near, around.y1 += near;
    EXPECT_TRUE(Overlap(TextRoom(*name), around)) << "its name stands away from the marker";
    EXPECT_TRUE(Overlap(TextRoom(*away), around)) << "its distance stands away from the marker";
    EXPECT_LT(std::fabs(NumberAfter(away->element, "y") - NumberAfter(name->element, "y")), near)
        << "its distance is not with its name";
#if QOR_HAVE_PNG
    // And it shows: the arrow's middle has the marker's colour.
    if (ToolPresent("rsvg-convert --version")) {
      Picture picture;
      ASSERT_TRUE(picture.Render(box, svg, &why)) << why;
      const Rgb seen = picture.At(mx, -my);
      EXPECT_TRUE(Near(seen, kVessel)) << "the marker shows " << Hex(seen);
    }
#endif
  }
}

// Every kind of thing drawn has a row in the legend that names it and shows
// it in the colours it is drawn in; the legend holds every row whatever the
// picture shows at the moment.
TEST(Picture, TheLegendNamesAndShowsEveryKindDrawn) {
  const std::map<std::string, std::string> names = {
      {"hub", "hub"},
      {"way", "way from the hub to a pad"},
      {"main-door", "main door"},
      {"pad-pit", "pad pit"},
      {"lift", "lift platform"},
      {"hatch", "hatch leaves"},
      {"door-leaf", "door leaves"},
      {"selected-pad", "selected pad"},
      {"lit-beacon", "lit beacon"},
      {"beacon", "beacon, not lit"},
      {"airlock", "airlock"},
      {"active-airlock-open", "active airlock, open"},
      {"active-airlock-closed", "active airlock, closed"},
      {"held-vessel", "vessel held on a pad"},
      {"vessel", "vessel"},
      {"crew-member", "crew member outside"},
      {"beyond", "vessel beyond the picture"},
  };
  // The canvas and the lines from a label to what it names are not things.
  const std::set<std::string> unnamed = {"ground", "leader"};
  const struct {
    const char* name;
    const char* script;
  } scenes[] = {
      {"as the demo begins", "frame\n"},
      {"a held ship, pad 2 selected, the lift half up, a member outside, a vessel beyond",
       "place Shuttle1 Base1 -11.05 -19.12 578.08\nkey K\nframe\nkey A\nrun 4.02\nkey E\nframe\n"
       "key D\nrun 4.02\nkey O\nrun 4.02\nkey G\nrun 2\nkey N\nrun 2\nkey W\nframe\n"
       "spawn Visitor Far1 Base1 5000 0 0\nframe\n"},
  };
  std::set<std::string> seen;
  for (const auto& s : scenes) {
    SCOPED_TRACE(s.name);
    Sandbox box;
    std::string why;
    const std::string svg = RunForPicture(box, s.script, &why);
    ASSERT_TRUE(why.empty()) << why;
    const std::vector<Element> elements = ElementsOf(svg);
    // The looks of each kind, drawn and in the legend: the shape, its fill
    // and its stroke. A lift's fill is its height, between its two swatches.
    std::map<std::string, std::set<std::string>> drawn, shown;
    std::map<std::string, std::string> rowText;
    for (const Element& e : elements) {
      if (e.tag == "text" && !e.row.empty()) rowText[e.row] += e.content;
      if (!IsShape(e)) continue;
      const std::string kind = Attr(e.element, "class");
      const std::string look = e.tag + " fill=" + (kind == "lift" ? "" : Attr(e.element, "fill")) +
                               " stroke=" + Attr(e.element, "stroke");
      if (e.inLegend) {
        if (!e.row.empty()) {
          EXPECT_EQ(kind, e.row) << "a swatch of another kind in the row: " << e.element;
          shown[kind].insert(look);
        }
        continue;
      }
      EXPECT_FALSE(kind.empty()) << "drawn with no kind: " << e.element;
      if (unnamed.count(kind)) continue;
      drawn[kind].insert(look);
      seen.insert(kind);
    }
    for (const auto& d : drawn) {
      SCOPED_TRACE(d.first);
      ASSERT_TRUE(names.count(d.first)) << "a kind the legend is not known to name";
      EXPECT_NE(rowText[d.first].find(names.at(d.first)), std::string::npos)
          << "its row says \"" << rowText[d.first] << "\"";
      for (const std::string& look : d.second)
        EXPECT_TRUE(shown[d.first].count(look)) << "the legend does not show " << look;
    }
    for (const auto& n : names) {
      EXPECT_NE(rowText[n.first].find(n.second), std::string::npos)
          << "the legend has no row for " << n.first << " (\"" << n.second << "\")";
    }
  }
  // The scenes drew every kind the legend names.
  for (const auto& n : names) EXPECT_TRUE(seen.count(n.first)) << n.first << " was never drawn";
}

// An airlock's door at rest shut reads "closed"; on its way and open, how
// far open it is.
TEST(Picture, AnAirlockDoorReadsClosedWhenShut) {
  const struct {
    const char* name;
    const char* script;
    const char* says;  // Airlock1's label, as a pattern
  } cases[] = {
      {"as the demo begins", "frame\n", "Airlock1, door closed"},
      {"opening", "key A\nrun 1\n", "Airlock1, door [1-9][0-9]?% open"},
      {"open", "key A\nrun 4.02\n", "Airlock1, door 100% open"},
      {"open, then shut again", "key A\nrun 4.02\nkey A\nrun 4.02\n", "Airlock1, door closed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    std::string why;
    const std::string svg = RunForPicture(box, c.script, &why);
    ASSERT_TRUE(why.empty()) << why;
    std::vector<std::string> airlocks;
    for (const Element& e : ElementsOf(svg))
      if (e.tag == "text" && StartsWith(e.content, "Airlock")) airlocks.push_back(e.content);
    ASSERT_EQ(airlocks.size(), 5u);
    EXPECT_TRUE(std::regex_match(airlocks[0], std::regex(c.says))) << airlocks[0];
    // The other four stay shut throughout.
    for (size_t i = 1; i < airlocks.size(); ++i)
      EXPECT_EQ(airlocks[i], "Airlock" + std::to_string(i + 1) + ", door closed");
  }
}
