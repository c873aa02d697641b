#include "picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

namespace qorsim {

namespace {

// The drawing area in metres of the base's frame, at 0.75 pixel per metre.
constexpr double kMinX = -960, kSpanX = 1960, kMaxX = kMinX + kSpanX;
constexpr double kMaxZ = 820, kSpanZ = 1620, kMinZ = kMaxZ - kSpanZ;
constexpr double kPixelsPerMetre = 0.75;

// Lengths given in pixels of the picture, as metres of the drawing.
constexpr double Px(double pixels) { return pixels / kPixelsPerMetre; }

// Where the main door stands is the base's art; it is drawn on the hub's
// south face, three times its size so that its 5 m leaves show.
constexpr double kMainDoorZ = -72;
constexpr double kMainDoorScale = 3;

// The selected pad's frame and the active airlock's ring: pad 1's airlock
// stands off a corner of its pad, its middle 17 m out from the frame's side,
// and the ring must fit in there.
constexpr double kFrameHalf = 44, kFrameStroke = 3;
constexpr double kRingRadius = 12, kRingStroke = 3;
constexpr double kAirlockDiscRadius = 9;
// How far an open hatch's leaves reach from the pad's middle along z.
constexpr double kHatchReach = 32 + 30 + 0.75;

// A vessel whose dot would be cut by the edge is shown by a marker instead.
constexpr double kDotRoom = 24;

// How each kind of thing is drawn. Every shape carries its kind as its
// class, and the legend shows each kind with the same colours.
struct Look {
  const char* kind;
  const char* fill;    // nullptr: no fill attribute
  const char* stroke;  // nullptr: no stroke
  double width;        // of the stroke, in metres
  const char* more;
};

const Look kCanvas = {"ground", "#161a1f", nullptr, 0, ""};
const Look kGroundDisc = {"ground", "#232931", "#333c46", 4, ""};
const Look kWay = {"way", nullptr, "#2f3740", 26, "stroke-linecap=\"round\""};
const Look kHub = {"hub", "#34404c", "#56616d", 3, ""};
const Look kMainDoorSlot = {"main-door", "#0e1216", nullptr, 0, ""};
const Look kMainDoorSecond = {"main-door", "#8f9cab", "#c7d1dc", 1, ""};
const Look kMainDoorFirst = {"main-door", "#b7c3cf", "#e8eef4", 1, ""};
const Look kPit = {"pad-pit", "#0e1216", "#5b6672", 2, ""};
const Look kLift = {"lift", nullptr, "#2b3138", 2, ""};  // its fill tells its height
const Look kHatch = {"hatch", "#7d8a97", "#b0bcc8", 1.5, "fill-opacity=\"0.92\""};
const Look kDoorLeaf = {"door-leaf", nullptr, "#e0a83a", 7, "stroke-linecap=\"round\""};
const Look kSelectedFrame = {"selected-pad", "none", "#fff27a", kFrameStroke,
                             "stroke-dasharray=\"10 6\""};
const Look kLitGlow = {"lit-beacon", "#fff27a", nullptr, 0, "fill-opacity=\"0.35\""};
const Look kLitBeacon = {"lit-beacon", "#fff27a", nullptr, 0, ""};
const Look kBeacon = {"beacon", "#4a4f55", "#777777", 1, ""};
const Look kAirlockBox = {"airlock", "none", "#e6edf3", 1, ""};
const Look kAirlockDisc = {"airlock", "#3a424b", "#8893a0", 2, ""};
const Look kOpenRing = {"active-airlock-open", "none", "#fff27a", kRingStroke, ""};
const Look kOpenCore = {"active-airlock-open", "#49c46b", "#fff27a", 2, ""};
const Look kClosedRing = {"active-airlock-closed", "none", "#fff27a", kRingStroke, ""};
const Look kClosedCore = {"active-airlock-closed", "#d0534f", "#fff27a", 2, ""};
const Look kHeldVessel = {"held-vessel", "#ff8c1a", "#ffffff", 3, ""};
const Look kVessel = {"vessel", "#3fa7ff", "#ffffff", 2, ""};
const Look kCrewMember = {"crew-member", "#7be0ff", "#0b3d4d", 1.5, ""};
const Look kBeyond = {"beyond", "#3fa7ff", "#ffffff", 1.5, ""};

const char kLegendText[] = "#cfd8e3";

std::string F(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// The attributes of a look; the legend's swatches may draw thinner strokes,
// and a lift gives the fill of its height.
std::string Attrs(const Look& l, double width = -1, const std::string& fill = "") {
  std::string a = std::string("class=\"") + l.kind + "\"";
  if (!fill.empty())
    a += " fill=\"" + fill + "\"";
  else if (l.fill)
    a += std::string(" fill=\"") + l.fill + "\"";
  if (l.stroke)
    a += std::string(" stroke=\"") + l.stroke + "\" stroke-width=\"" +
         F(width >= 0 ? width : l.width) + "\"";
  if (*l.more) a += std::string(" ") + l.more;
  return a;
}

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Control characters are not allowed in XML text.
        out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
  }
  return out;
}

// Picture y of a base z.
double Y(double z) { return -z; }

// The room a line of text takes, in metres of the drawing: its width
// estimated from its length (DejaVu Sans averages 0.6 of the size a
// character), from a little above the cap height to below the baseline.
struct Box {
  double x0, x1, z0, z1;
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && z0 < o.z1 && o.z0 < z1; }
  bool Within(double minX, double maxX, double minZ, double maxZ) const {
    return x0 >= minX && x1 <= maxX && z0 >= minZ && z1 <= maxZ;
  }
};

Box TextBox(double x, double z, double size, const std::string& text, const char* anchor) {
  const double w = 0.6 * size * static_cast<double>(text.size());
  double x0 = x;
  if (std::string(anchor) == "end") x0 = x - w;
  if (std::string(anchor) == "middle") x0 = x - w / 2;
  return {x0, x0 + w, z - 0.25 * size, z + 0.9 * size};
}

// The room a circle takes with its stroke.
Box CircleBox(double x, double z, double r) { return {x - r, x + r, z - r, z + r}; }

class Svg {
 public:
  void Add(const std::string& element) { body_ += "  " + element + "\n"; }
  // Room that a placed label or a marker must keep clear of: a frame, a
  // ring, a dot, the legend.
  void Keep(const Box& b) { taken_.push_back(b); }
  bool Clashes(const Box& b) const {
    for (const Box& t : taken_) {
      if (b.Overlaps(t)) return true;
    }
    return false;
  }
  // A label that may move up or down off its point, with a leader line back
  // to it, so that it covers no other text and nothing kept; placed by Place().
  void Label(double pointX, double pointZ, double x, double z, double size, const std::string& fill,
             const std::string& text, const char* anchor, const char* weight) {
    labels_.push_back({pointX, pointZ, x, z, size, fill, text, anchor, weight});
  }
  void Place() {
    for (const PendingLabel& l : labels_) {
      double z = l.z;
      Box box = TextBox(l.x, z, l.size, l.text, l.anchor);
      // Try the point itself, then ever further below and above it.
      for (int step = 1; step <= 40 && Clashes(box); ++step) {
        const double dz = (step + 1) / 2 * l.size * 1.2 * (step % 2 == 1 ? -1 : 1);
        z = l.z + dz;
        box = TextBox(l.x, z, l.size, l.text, l.anchor);
      }
      if (z != l.z) {
        const double edge = std::string(l.anchor) == "end" ? box.x1 : box.x0;
        Line(
            l.pointX, l.pointZ, edge, z + 0.3 * l.size,
            "class=\"leader\" stroke=\"" + l.fill + "\" stroke-width=\"1\" stroke-opacity=\"0.7\"");
      }
      Text(l.x, z, l.size, l.fill, l.text, l.anchor, l.weight);
    }
    labels_.clear();
  }
  void Circle(double x, double z, double r, const std::string& style) {
    Add("<circle cx=\"" + F(x) + "\" cy=\"" + F(Y(z)) + "\" r=\"" + F(r) + "\" " + style + "/>");
  }
  // A rectangle over x0..x1 and z0..z1.
  void Rect(double x0, double x1, double z0, double z1, const std::string& style) {
    Add("<rect x=\"" + F(std::min(x0, x1)) + "\" y=\"" + F(Y(std::max(z0, z1))) + "\" width=\"" +
        F(std::fabs(x1 - x0)) + "\" height=\"" + F(std::fabs(z1 - z0)) + "\" " + style + "/>");
  }
  void Line(double x0, double z0, double x1, double z1, const std::string& style) {
    Add("<line x1=\"" + F(x0) + "\" y1=\"" + F(Y(z0)) + "\" x2=\"" + F(x1) + "\" y2=\"" + F(Y(z1)) +
        "\" " + style + "/>");
  }
  void Polygon(const std::vector<std::pair<double, double>>& points, const std::string& style) {
    std::string list;
    for (const auto& p : points)
      list += (list.empty() ? "" : " ") + F(p.first) + "," + F(Y(p.second));
    Add("<polygon points=\"" + list + "\" " + style + "/>");
  }
  void Text(double x, double z, double size, const std::string& fill, const std::string& text,
            const char* anchor = "start", const char* weight = "normal") {
    taken_.push_back(TextBox(x, z, size, text, anchor));
    Add("<text x=\"" + F(x) + "\" y=\"" + F(Y(z)) + "\" font-size=\"" + F(size) + "\" fill=\"" +
        fill + "\" text-anchor=\"" + anchor + "\" font-weight=\"" + weight + "\">" + Escape(text) +
        "</text>");
  }
  std::string Document(const std::string& title) const {
    std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    head += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + F(kSpanX * kPixelsPerMetre) +
            "\" height=\"" + F(kSpanZ * kPixelsPerMetre) + "\" viewBox=\"" + F(kMinX) + " " +
            F(-kMaxZ) + " " + F(kSpanX) + " " + F(kSpanZ) +
            "\" font-family=\"DejaVu Sans, Verdana, sans-serif\">\n";
    head += "  <title>" + Escape(title) + "</title>\n";
    return head + body_ + "</svg>\n";
  }

 private:
  struct PendingLabel {
    double pointX, pointZ, x, z, size;
    std::string fill, text;
    const char* anchor;
    const char* weight;
  };
  std::vector<Box> taken_;
  std::vector<PendingLabel> labels_;
  std::string body_;
};

// Grey of a lowered platform to the light grey of a raised one.
std::string LiftColour(double lift) {
  double p = std::min(1.0, std::max(0.0, lift));
  int r = static_cast<int>(0x4d + (0xd7 - 0x4d) * p),
      g = static_cast<int>(0x56 + (0xe0 - 0x56) * p),
      b = static_cast<int>(0x61 + (0xea - 0x61) * p);
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", r, g, b);
  return buf;
}

// "Open", "Closed", "Opening 40%", "halted 40%"; a lift is "up" or "down".
std::string StateWord(const MechanismView& m) {
  bool lift = m.what->kind == MechanismKind::PadLift;
  switch (m.motion) {
    case Motion::Closed:
      return lift ? "down" : "closed";
    case Motion::Open:
      return lift ? "up" : "open";
    case Motion::Opening:
      return (lift ? "rising " : "opening ") + Percent(m.position).substr(0, 3) + "%";
    case Motion::Closing:
      return (lift ? "lowering " : "closing ") + Percent(m.position).substr(0, 3) + "%";
    default:
      return (lift ? "at " : "") + Percent(m.position).substr(0, 3) + "%" + (lift ? "" : " open");
  }
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s[0] == ' ') s.erase(0, 1);
  return s;
}

// "closed" at rest shut, as the view tells Closed; else how far open.
std::string DoorWord(double position) {
  return position <= 0 ? "closed" : Trimmed(Percent(position)) + " open";
}

// "850 m", "4.7 km", "320 km".
std::string Distance(double metres) {
  char buf[32];
  if (metres < 1000)
    std::snprintf(buf, sizeof buf, "%.0f m", metres);
  else if (metres < 100000)
    std::snprintf(buf, sizeof buf, "%.1f km", metres / 1000);
  else
    std::snprintf(buf, sizeof buf, "%.0f km", metres / 1000);
  return buf;
}

void DrawGround(Svg& svg) {
  svg.Rect(kMinX, kMaxX, kMaxZ, kMinZ, Attrs(kCanvas));
  svg.Circle(0, 0, 860, Attrs(kGroundDisc));
  for (const PadSite& p : kPadSites) svg.Line(0, 0, p.x, p.z, Attrs(kWay));
  svg.Circle(0, 0, 70, Attrs(kHub));
  svg.Text(0, 12, Px(14), "#9aa7b4", "hub", "middle");
}

void DrawMainDoor(Svg& svg, const BaseView& v) {
  const MechanismView& m = v.mechanisms[kMechanismCount - 1];
  double p = m.position;
  double first = std::min(1.0, std::max(0.0, 2 * p));       // first stage, 0 to 0.5
  double second = std::min(1.0, std::max(0.0, 2 * p - 1));  // second stage, 0.5 to 1
  double k = kMainDoorScale, leaf = 5 * k;
  // The second stage slides 5 m; the first stage slides 5 m and rides on the second.
  double outSecond = 5 * second * k, outFirst = 5 * (first + second) * k;
  svg.Rect(-3 * leaf, 3 * leaf, kMainDoorZ + 9, kMainDoorZ - 9, Attrs(kMainDoorSlot));
  svg.Rect(outSecond, outSecond + leaf, kMainDoorZ + 8, kMainDoorZ + 1, Attrs(kMainDoorSecond));
  svg.Rect(-outSecond, -outSecond - leaf, kMainDoorZ + 8, kMainDoorZ + 1, Attrs(kMainDoorSecond));
  svg.Rect(outFirst, outFirst + leaf, kMainDoorZ - 1, kMainDoorZ - 8, Attrs(kMainDoorFirst));
  svg.Rect(-outFirst, -outFirst - leaf, kMainDoorZ - 1, kMainDoorZ - 8, Attrs(kMainDoorFirst));
  svg.Text(0, kMainDoorZ - Px(26), Px(14), "#cfd8e3", "main door " + StateWord(m), "middle");
}

// Each pad's airlock stands about 75 m off the pad: beyond +z for pads 1
// and 2, beyond -z for the others. The pad's texts go on the other side.
double TextSide(int pad) { return kAirlockSites[pad].box[4] > kPadSites[pad].z ? -1 : 1; }

void DrawPad(Svg& svg, const BaseView& v, int i) {
  const PadSite& s = kPadSites[i];
  const PadView& pad = v.pads[i];
  const MechanismView& lift = v.mechanisms[i];
  const MechanismView& hatch = v.mechanisms[5 + i];
  const MechanismView& doors = v.mechanisms[10 + i];
  bool selected = v.selectedPad == i + 1;
  // The pit, the lift's platform in it, then the hatch leaves sliding 30 m
  // apart along z, then the door leaves turning about the pivot.
  svg.Rect(s.x - 34, s.x + 34, s.z + 34, s.z - 34, Attrs(kPit));
  svg.Circle(s.x, s.z, 26, Attrs(kLift, -1, LiftColour(pad.lift)));
  double shift = 30 * std::min(1.0, std::max(0.0, pad.hatch));
  svg.Rect(s.x - 32, s.x + 32, s.z + shift, s.z + 32 + shift, Attrs(kHatch));
  svg.Rect(s.x - 32, s.x + 32, s.z - shift, s.z - 32 - shift, Attrs(kHatch));
  double turn = s.doorAngleDeg * std::min(1.0, std::max(0.0, pad.doors));
  std::string pivot = F(s.pivotX) + " " + F(Y(s.pivotZ));
  for (int leaf = 0; leaf < 2; ++leaf) {
    double reach = leaf == 0 ? -42 : 42, angle = leaf == 0 ? turn : -turn;
    svg.Add("<line x1=\"" + F(s.pivotX) + "\" y1=\"" + F(Y(s.pivotZ)) + "\" x2=\"" +
            F(s.pivotX + reach) + "\" y2=\"" + F(Y(s.pivotZ)) + "\" " + Attrs(kDoorLeaf) +
            " transform=\"rotate(" + F(angle) + " " + pivot + ")\"/>");
  }
  // Labels and markers keep off the pad, its door leaves and its hatch
  // leaves open.
  const double reach = kFrameHalf + kFrameStroke / 2;
  svg.Keep({s.x - reach, s.x + reach, s.z - kHatchReach, s.z + kHatchReach});
  if (selected) {
    svg.Rect(s.x - kFrameHalf, s.x + kFrameHalf, s.z + kFrameHalf, s.z - kFrameHalf,
             Attrs(kSelectedFrame));
  }
  // The beacon rides on the pad's point; only the lit one glows.
  if (pad.beaconLit) {
    svg.Circle(pad.beacon.x, pad.beacon.z, 30, Attrs(kLitGlow));
    svg.Circle(pad.beacon.x, pad.beacon.z, 13, Attrs(kLitBeacon));
  } else {
    svg.Circle(pad.beacon.x, pad.beacon.z, 5, Attrs(kBeacon));
  }
  double side = TextSide(i), z = s.z + side * (kHatchReach + 7);
  double step = Px(17) * side;
  std::vector<std::string> lines = {
      "PAD " + std::to_string(i + 1) + (selected ? " selected" : ""),
      "doors " + StateWord(doors) + ", hatch " + StateWord(hatch),
      "lift " + StateWord(lift) + ", holds " + (pad.held.empty() ? "nothing" : pad.held)};
  // Above the pad the title is the top line; below it, the first line.
  if (side > 0) std::swap(lines[0], lines[2]);
  if (side < 0) z -= Px(10);
  for (size_t n = 0; n < lines.size(); ++n) {
    bool title = (side > 0) ? n == 2 : n == 0;
    svg.Text(s.x, z + step * static_cast<double>(n), Px(title ? 16 : 13),
             title ? (selected ? kLitBeacon.fill : "#e6edf3") : "#aab6c2", lines[n], "middle",
             title ? "bold" : "normal");
  }
}

void DrawAirlocks(Svg& svg, const BaseView& v) {
  for (int i = 0; i < 5; ++i) {
    const AirlockSite& a = kAirlockSites[i];
    const MechanismView& door = v.mechanisms[15 + i];
    bool active = v.airlock.active == i;
    double cx = (a.box[0] + a.box[1]) / 2, cz = (a.box[4] + a.box[5]) / 2;
    bool open = v.airlock.door == 1;
    double reach;
    if (active) {
      svg.Circle(cx, cz, kRingRadius, Attrs(open ? kOpenRing : kClosedRing));
      svg.Circle(cx, cz, 7, Attrs(open ? kOpenCore : kClosedCore));
      reach = kRingRadius + kRingStroke / 2;
    } else {
      svg.Circle(cx, cz, kAirlockDiscRadius, Attrs(kAirlockDisc));
      reach = kAirlockDiscRadius + kAirlockDisc.width / 2;
    }
    svg.Rect(a.box[0], a.box[1], a.box[4], a.box[5], Attrs(kAirlockBox));
    svg.Keep(CircleBox(cx, cz, reach));
    svg.Keep({a.box[0], a.box[1], a.box[4], a.box[5]});
    std::string label = std::string(a.name) + ", door " + DoorWord(door.position);
    std::string more;
    if (active)
      more = std::string("active; crew airlock ") + (open ? "open" : "closed") + ", " +
             std::to_string(v.airlock.freeSeats) +
             (v.airlock.freeSeats == 1 ? " free seat" : " free seats");
    // Airlock1 lies up and left of its pad, where the labels go left; near
    // the right edge they go left too.
    bool left = cx < kPadSites[i].x - 20 || cx > kMaxX - 400;
    double x = left ? cx - reach - 8 : cx + reach + 8;
    const char* anchor = left ? "end" : "start";
    svg.Label(cx, cz, x, cz - Px(4), Px(13), active ? kLitBeacon.fill : "#aab6c2", label, anchor,
              "normal");
    if (!more.empty())
      svg.Label(cx, cz, x, cz - Px(20), Px(13), kLitBeacon.fill, more, anchor, "normal");
  }
}

// Whether a vessel's dot shows whole inside the picture.
bool DotFits(double x, double z) {
  return x >= kMinX + kDotRoom && x <= kMaxX - kDotRoom && z <= kMaxZ - kDotRoom &&
         z >= kMinZ + kDotRoom;
}

void DrawVessels(Svg& svg, const BaseView& v, std::vector<const VesselView*>* far) {
  for (const VesselView& o : v.vessels) {
    double x = o.pos.x, z = o.pos.z;
    if (!DotFits(x, z)) {
      far->push_back(&o);
      continue;
    }
    // Labels go right, but not off the picture.
    bool left = x > kMaxX - 400;
    const char* anchor = left ? "end" : "start";
    if (o.heldOnPad) {
      svg.Circle(x, z, 16, Attrs(kHeldVessel));
      svg.Keep(CircleBox(x, z, 16 + kHeldVessel.width / 2));
      svg.Label(x, z, x + (left ? -36 : 36), z + 6, Px(15), "#ffb366",
                o.name + ", held on pad " + std::to_string(o.heldOnPad), anchor, "bold");
    } else if (o.crew) {
      svg.Circle(x, z, 7, Attrs(kCrewMember));
      svg.Keep(CircleBox(x, z, 7 + kCrewMember.width / 2));
      svg.Label(x, z, x + (left ? -12 : 12), z + 12, Px(12), "#a9ecff", o.name, anchor, "normal");
    } else {
      svg.Circle(x, z, 13, Attrs(kVessel));
      svg.Keep(CircleBox(x, z, 13 + kVessel.width / 2));
      std::string label = o.name;
      if (!o.dockedTo.empty()) label += ", docked with " + o.dockedTo;
      if (!o.parent.empty()) label += ", on " + o.parent;
      svg.Label(x, z, x + (left ? -20 : 20), z + 6, Px(15), "#9ccfff", label, anchor, "bold");
    }
  }
}

// The line the markers' tips run along, just inside the picture's edge,
// walked clockwise from its top left corner: the top, right, bottom and
// left sides in turn.
constexpr double kTipInset = Px(6);
constexpr double kTrackX0 = kMinX + kTipInset, kTrackX1 = kMaxX - kTipInset;
constexpr double kTrackZ0 = kMinZ + kTipInset, kTrackZ1 = kMaxZ - kTipInset;
constexpr double kTrackW = kTrackX1 - kTrackX0, kTrackH = kTrackZ1 - kTrackZ0;
constexpr double kTrack = 2 * (kTrackW + kTrackH);

struct TrackPoint {
  double x, z;
  int side;  // 0 top, 1 right, 2 bottom, 3 left
};

TrackPoint OnTrack(double s) {
  s = std::fmod(std::fmod(s, kTrack) + kTrack, kTrack);
  if (s < kTrackW) return {kTrackX0 + s, kTrackZ1, 0};
  s -= kTrackW;
  if (s < kTrackH) return {kTrackX1, kTrackZ1 - s, 1};
  s -= kTrackH;
  if (s < kTrackW) return {kTrackX1 - s, kTrackZ0, 2};
  s -= kTrackW;
  return {kTrackX0, kTrackZ0 + s, 3};
}

// Where on the track the way from the base to (dx, dz) meets it.
double TrackAt(double dx, double dz) {
  double t = INFINITY;
  if (dx > 0) t = std::min(t, kTrackX1 / dx);
  if (dx < 0) t = std::min(t, kTrackX0 / dx);
  if (dz > 0) t = std::min(t, kTrackZ1 / dz);
  if (dz < 0) t = std::min(t, kTrackZ0 / dz);
  const double x = dx * t, z = dz * t;
  const double top = kTrackZ1 - z, right = kTrackX1 - x, bottom = z - kTrackZ0, left = x - kTrackX0;
  const double least = std::min(std::min(top, right), std::min(bottom, left));
  if (least == top) return x - kTrackX0;
  if (least == right) return kTrackW + (kTrackZ1 - z);
  if (least == bottom) return kTrackW + kTrackH + (kTrackX1 - x);
  return 2 * kTrackW + kTrackH + (z - kTrackZ0);
}

// A vessel beyond the picture: an arrow at the edge, its tip toward the
// vessel as seen from the base, and beside it the vessel's name over its
// distance. Where the way out meets a caption, the legend, a pad or another
// marker, the words move along the edge, then the marker with them; the
// arrow still points the vessel's way.
void DrawBeyond(Svg& svg, const VesselView& o) {
  const double len = std::hypot(o.pos.x, o.pos.z);
  const double dx = len > 0 ? o.pos.x / len : 0, dz = len > 0 ? o.pos.z / len : 1;
  const double length = Px(18), half = Px(7), size = Px(13), gap = Px(4), line = 1.2 * size;
  const std::string name = o.name;
  const std::string away =
      Distance(std::sqrt(o.pos.x * o.pos.x + o.pos.y * o.pos.y + o.pos.z * o.pos.z)) + " away";
  const std::string& wider = name.size() > away.size() ? name : away;
  const double w = 0.6 * size * static_cast<double>(wider.size());
  struct Placed {
    std::vector<std::pair<double, double>> arrow;
    Box arrowBox, textBox;
    double textX, textZ;  // the first line's
    const char* anchor;
  };
  // Where the words may go beside an arrow at the track's point s: on the
  // arrow's inner side, else a line or more along the edge from there.
  constexpr int kTextChoices = 7;
  auto place = [&](double s, int choice) {
    const TrackPoint t = OnTrack(s);
    const double bx = t.x - length * dx, bz = t.z - length * dz;
    Placed p;
    p.arrow = {{t.x, t.z}, {bx - half * dz, bz + half * dx}, {bx + half * dz, bz - half * dx}};
    p.arrowBox = {INFINITY, -INFINITY, INFINITY, -INFINITY};
    for (const auto& q : p.arrow) {
      p.arrowBox.x0 = std::min(p.arrowBox.x0, q.first - kBeyond.width / 2);
      p.arrowBox.x1 = std::max(p.arrowBox.x1, q.first + kBeyond.width / 2);
      p.arrowBox.z0 = std::min(p.arrowBox.z0, q.second - kBeyond.width / 2);
      p.arrowBox.z1 = std::max(p.arrowBox.z1, q.second + kBeyond.width / 2);
    }
    const Box& a = p.arrowBox;
    // 0, then one line either way, two, three.
    const double along = (choice + 1) / 2 * (choice % 2 == 1 ? -1 : 1);
    // The two lines, from 0.9 size over the first baseline to a quarter
    // under the second.
    const double middle = (a.z0 + a.z1) / 2 + (line - 0.65 * size) / 2;
    switch (t.side) {
      case 0:
      case 2: {
        p.anchor = "middle";
        const double x = t.x + along * (w / 2 + Px(10));
        p.textX = std::min(std::max(x, kMinX + kTipInset + w / 2), kMaxX - kTipInset - w / 2);
        p.textZ = t.side == 0 ? a.z0 - gap - 0.9 * size : a.z1 + gap + 0.25 * size + line;
        break;
      }
      case 1:
        p.anchor = "end";
        p.textX = a.x0 - gap;
        p.textZ = middle + along * line;
        break;
      default:
        p.anchor = "start";
        p.textX = a.x1 + gap;
        p.textZ = middle + along * line;
    }
    p.textBox = TextBox(p.textX, p.textZ, size, wider, p.anchor);
    p.textBox.z0 -= line;
    return p;
  };
  auto fits = [&](const Placed& p) {
    return p.arrowBox.Within(kMinX, kMaxX, kMinZ, kMaxZ) &&
           p.textBox.Within(kMinX, kMaxX, kMinZ, kMaxZ) && !svg.Clashes(p.arrowBox) &&
           !svg.Clashes(p.textBox) && !p.arrowBox.Overlaps(p.textBox);
  };
  const double s0 = TrackAt(dx, dz), step = Px(8);
  Placed chosen = place(s0, 0);
  bool found = false;
  for (int k = 0; !found && k * step < kTrack; ++k) {
    const double s = s0 + (k + 1) / 2 * step * (k % 2 == 1 ? 1 : -1);
    for (int choice = 0; !found && choice < kTextChoices; ++choice) {
      const Placed p = place(s, choice);
      if (fits(p)) chosen = p, found = true;
    }
  }
  svg.Polygon(chosen.arrow, Attrs(kBeyond));
  svg.Keep(chosen.arrowBox);
  svg.Text(chosen.textX, chosen.textZ, size, "#9ccfff", name, chosen.anchor, "bold");
  svg.Text(chosen.textX, chosen.textZ - line, size, "#9ccfff", away, chosen.anchor);
}

void DrawCaption(Svg& svg, const BaseView& v) {
  double x = kMinX + 20, z = kMaxZ - Px(28);
  double line = Px(18);
  char clock[32];
  std::snprintf(clock, sizeof clock, "%.2f", v.clock);
  svg.Text(x, z, Px(22), "#e6edf3", v.name + " from above at " + clock + " s", "start", "bold");
  z -= Px(26);
  std::string what = "pad " + std::to_string(v.selectedPad) + " selected, camera " +
                     std::to_string(v.cameraView) + " \"" + v.cameraName + "\"";
  if (v.airlock.active >= 0)
    what += std::string(", ") + kAirlockSites[v.airlock.active].name + " active";
  svg.Text(x, z, Px(14), "#cfd8e3", what);
  z -= line;
  // The message line, in pieces of at most 70 characters.
  std::string message = v.message.empty() ? "(none)" : v.message;
  for (size_t at = 0, n = 0; at < message.size() && n < 3; ++n) {
    size_t take = message.size() - at;
    if (take > 70) {
      size_t blank = message.rfind(' ', at + 70);
      take = blank != std::string::npos && blank > at ? blank - at : 70;
    }
    svg.Text(x, z, Px(14), "#cfd8e3", (n == 0 ? "message: " : "  ") + message.substr(at, take));
    z -= line;
    at += take;
    while (at < message.size() && message[at] == ' ') ++at;
  }
  std::string crew;
  for (const CrewMemberView& m : v.roster)
    crew += (crew.empty() ? "" : ", ") + (m.role.empty() ? "" : m.role + " ") + m.name + " (" +
            std::to_string(m.age) + ")";
  svg.Text(x, z, Px(14), "#cfd8e3", "aboard: " + (crew.empty() ? "nobody" : crew));
}

// One row of the legend: a small copy of the thing, drawn with the looks it
// has in the picture, and what it is. (x, z) is the middle of the swatch.
struct LegendRow {
  const char* kind;
  const char* text;
  void (*swatch)(Svg& svg, double x, double z);
};

const LegendRow kLegend[] = {
    {"hub", "hub", [](Svg& s, double x, double z) { s.Circle(x, z, 9, Attrs(kHub, 1.5)); }},
    {"way", "way from the hub to a pad",
     [](Svg& s, double x, double z) { s.Line(x - 11, z, x + 11, z, Attrs(kWay, 8)); }},
    {"main-door", "main door leaves, drawn 3 times their size",
     [](Svg& s, double x, double z) {
       s.Rect(x - 14, x + 14, z - 7, z + 7, Attrs(kMainDoorSlot));
       s.Rect(x - 13, x - 1, z + 1, z + 6, Attrs(kMainDoorSecond));
       s.Rect(x + 1, x + 13, z - 1, z - 6, Attrs(kMainDoorFirst));
     }},
    {"pad-pit", "pad pit",
     [](Svg& s, double x, double z) { s.Rect(x - 9, x + 9, z - 9, z + 9, Attrs(kPit, 1.5)); }},
    {"lift", "lift platform, dark down to light up",
     [](Svg& s, double x, double z) {
       s.Circle(x - 7, z, 6, Attrs(kLift, 1, LiftColour(0)));
       s.Circle(x + 7, z, 6, Attrs(kLift, 1, LiftColour(1)));
     }},
    {"hatch", "hatch leaves, sliding apart to open",
     [](Svg& s, double x, double z) {
       s.Rect(x - 10, x + 10, z + 2, z + 8, Attrs(kHatch, 1));
       s.Rect(x - 10, x + 10, z - 2, z - 8, Attrs(kHatch, 1));
     }},
    {"door-leaf", "door leaves, turning to open",
     [](Svg& s, double x, double z) {
       s.Line(x - 1, z - 5, x - 12, z + 4, Attrs(kDoorLeaf, 3.5));
       s.Line(x + 1, z - 5, x + 12, z + 4, Attrs(kDoorLeaf, 3.5));
     }},
    {"selected-pad", "frame of the selected pad",
     [](Svg& s, double x, double z) {
       s.Rect(x - 10, x + 10, z - 9, z + 9, Attrs(kSelectedFrame, 2));
     }},
    {"lit-beacon", "lit beacon (the selected pad's)",
     [](Svg& s, double x, double z) {
       s.Circle(x, z, 9, Attrs(kLitGlow));
       s.Circle(x, z, 5, Attrs(kLitBeacon));
     }},
    {"beacon", "beacon, not lit",
     [](Svg& s, double x, double z) { s.Circle(x, z, 5, Attrs(kBeacon)); }},
    {"airlock", "airlock, its box, not active",
     [](Svg& s, double x, double z) {
       s.Circle(x, z, 7, Attrs(kAirlockDisc, 1.5));
       s.Rect(x - 3, x + 3, z - 8, z + 8, Attrs(kAirlockBox));
     }},
    {"active-airlock-open", "active airlock, open",
     [](Svg& s, double x, double z) {
       s.Circle(x, z, 9, Attrs(kOpenRing, 2.5));
       s.Circle(x, z, 5, Attrs(kOpenCore, 1.5));
     }},
    {"active-airlock-closed", "active airlock, closed",
     [](Svg& s, double x, double z) {
       s.Circle(x, z, 9, Attrs(kClosedRing, 2.5));
       s.Circle(x, z, 5, Attrs(kClosedCore, 1.5));
     }},
    {"held-vessel", "vessel held on a pad",
     [](Svg& s, double x, double z) { s.Circle(x, z, 8, Attrs(kHeldVessel, 2)); }},
    {"vessel", "vessel",
     [](Svg& s, double x, double z) { s.Circle(x, z, 7, Attrs(kVessel, 1.5)); }},
    {"crew-member", "crew member outside",
     [](Svg& s, double x, double z) { s.Circle(x, z, 5, Attrs(kCrewMember, 1)); }},
    {"beyond", "vessel beyond the picture, its way and distance",
     [](Svg& s, double x, double z) {
       s.Polygon({{x + 12, z}, {x - 8, z + 8}, {x - 8, z - 8}}, Attrs(kBeyond));
     }},
};

// The legend, bottom left, and the scale, bottom right: the group "legend".
void DrawLegend(Svg& svg) {
  const double x = kMinX + 20, row = Px(16), size = Px(12), textX = x + Px(28);
  const double rows = static_cast<double>(sizeof kLegend / sizeof kLegend[0]);
  const double bottom = kMinZ + Px(18);
  double widest = 0;
  for (const LegendRow& r : kLegend)
    widest = std::max(widest, 0.6 * size * static_cast<double>(std::string(r.text).size()));
  const Box panel = {x - Px(6), textX + widest + Px(6), bottom - Px(7), bottom + rows * row};
  svg.Add("<g id=\"legend\">");
  svg.Rect(panel.x0, panel.x1, panel.z0, panel.z1,
           "fill=\"#161a1f\" fill-opacity=\"0.85\" stroke=\"#333c46\" stroke-width=\"1\"");
  double z = bottom + (rows - 1) * row + Px(2);
  for (const LegendRow& r : kLegend) {
    svg.Add(std::string("<g data-kind=\"") + r.kind + "\">");
    r.swatch(svg, x + Px(11), z + 0.3 * size);
    svg.Text(textX, z, size, kLegendText, r.text);
    svg.Add("</g>");
    z -= row;
  }
  svg.Keep(panel);
  // The scale is a part of the key too.
  double sx = kMaxX - 260, sz = kMinZ + Px(24);
  svg.Line(sx, sz, sx + 200, sz, "stroke=\"#cfd8e3\" stroke-width=\"4\"");
  svg.Text(sx + 100, sz + Px(8), Px(13), "#cfd8e3", "200 m", "middle");
  svg.Text(sx + 100, sz + Px(28), Px(13), "#cfd8e3", "x to the right, z up", "middle");
  svg.Add("</g>");
}

}  // namespace

std::string PictureSvg(const BaseView& v) {
  Svg svg;
  DrawGround(svg);
  if (v.found) {
    DrawMainDoor(svg, v);
    for (int i = 0; i < 5; ++i) DrawPad(svg, v, i);
    DrawAirlocks(svg, v);
  }
  std::vector<const VesselView*> far;
  DrawVessels(svg, v, &far);
  DrawCaption(svg, v);
  DrawLegend(svg);
  // The markers find room among the fixed texts; the labels that may move
  // go last, clear of every fixed text, marker and frame.
  for (const VesselView* o : far) DrawBeyond(svg, *o);
  svg.Place();
  return svg.Document(v.found ? v.name + " from above" : "no base");
}

bool WritePicture(const std::string& path, const BaseView& view, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << PictureSvg(view);
  out.close();
  if (!out) {
    *error = path + ": cannot write the picture";
    return false;
  }
  return true;
}

}  // namespace qorsim
