// The picture of the base from above: valid SVG, and, turned into pixels by
// rsvg-convert, it shows what the host holds where it holds it: the held
// ship marked on its pad, the lit beacon on the selected pad.
#include <gtest/gtest.h>

#if QOR_HAVE_PNG
#include <png.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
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
    ASSERT_EQ(std::system(("rsvg-convert " + Quoted(box.Path("look.svg")) + " -o " +
                           Quoted(box.Path("look.png")))
                              .c_str()),
              0);
    Picture picture;
    ASSERT_TRUE(picture.Read(box.Path("look.png"), svg, &why)) << why;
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

// A text of the drawing and the room it takes, as the picture estimates it
// (0.6 of the size a character; from 0.9 of the size above the baseline to
// a quarter below), in the drawing's own coordinates (y down).
struct DrawnText {
  std::string text;
  double x0, x1, y0, y1;
};

double NumberAfter(const std::string& element, const std::string& name) {
  const size_t at = element.find(" " + name + "=\"");
  return at == std::string::npos ? 0 : std::atof(element.c_str() + at + name.size() + 3);
}

std::vector<DrawnText> TextsOf(const std::string& svg) {
  std::vector<DrawnText> out;
  for (size_t at = svg.find("<text "); at != std::string::npos; at = svg.find("<text ", at + 1)) {
    const size_t close = svg.find('>', at), end = svg.find("</text>", at);
    const std::string element = svg.substr(at, close - at);
    std::string text = svg.substr(close + 1, end - close - 1);
    for (size_t amp; (amp = text.find("&")) != std::string::npos;)  // an entity is one character
      text.replace(amp, text.find(';', amp) - amp + 1, "x");
    const double x = NumberAfter(element, "x"), y = NumberAfter(element, "y");
    const double size = NumberAfter(element, "font-size");
    const double w = 0.6 * size * static_cast<double>(text.size());
    double x0 = x;
    if (element.find("text-anchor=\"end\"") != std::string::npos) x0 = x - w;
    if (element.find("text-anchor=\"middle\"") != std::string::npos) x0 = x - w / 2;
    out.push_back({text, x0, x0 + w, y - 0.9 * size, y + 0.25 * size});
  }
  return out;
}

bool Overlap(const DrawnText& a, double x0, double x1, double y0, double y1) {
  return a.x0 < x1 && x0 < a.x1 && a.y0 < y1 && y0 < a.y1;
}

}  // namespace

// Mended: labels were put at fixed offsets from what they name, so the
// transfer vessel's name sat over Shuttle3's, and the held ship's over the
// selected pad's frame. Now no label covers another or a frame it names.
TEST(Picture, NoLabelCoversAnotherOrAFrame) {
  const struct {
    const char* name;
    const char* script;
  } cases[] = {
      {"transfer vessel beside the ship it goes to",
       "key A\nkey 9\nkey 1\nkey E\nframe 0\nexpect vessel UMmuTShuttle3\npicture p.svg\n"},
      {"held on the selected pad",
       "place Shuttle1 Base1 -11.05 -19.12 578.08\nkey K\nframe\npicture p.svg\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    box.WriteFile("look.qs", c.script);
    QorsimResult r =
        RunQorsim(box, std::string("run ") + kDemoScenario + " --script look.qs --keep --out out");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string svg = box.ReadFile("out/p.svg");
    ASSERT_FALSE(svg.empty()) << r.err;
    const std::vector<DrawnText> texts = TextsOf(svg);
    ASSERT_GT(texts.size(), 20u);
    for (size_t i = 0; i < texts.size(); ++i) {
      for (size_t k = i + 1; k < texts.size(); ++k) {
        const DrawnText& b = texts[k];
        EXPECT_FALSE(Overlap(texts[i], b.x0, b.x1, b.y0, b.y1))
            << "\"" << texts[i].text << "\" covers \"" << b.text << "\"";
      }
    }
    // The selected pad's dashed frame.
    const size_t frame = svg.find("stroke-dasharray");
    ASSERT_NE(frame, std::string::npos);
    const size_t start = svg.rfind("<rect ", frame);
    const std::string rect = svg.substr(start, frame - start);
    const double x0 = NumberAfter(rect, "x"), y0 = NumberAfter(rect, "y");
    const double x1 = x0 + NumberAfter(rect, "width"), y1 = y0 + NumberAfter(rect, "height");
    for (const DrawnText& t : texts) {
      EXPECT_FALSE(Overlap(t, x0, x1, y0, y1)) << "\"" << t.text << "\" covers the pad's frame";
    }
  }
}
