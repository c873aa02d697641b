#include "picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

namespace qorsim {

namespace {

// The drawing area in metres of the base's frame, at 0.75 pixel per metre.
constexpr double kMinX = -960, kSpanX = 1960;
constexpr double kMaxZ = 820, kSpanZ = 1620;
constexpr double kPixelsPerMetre = 0.75;

// Lengths given in pixels of the picture, as metres of the drawing.
constexpr double Px(double pixels) { return pixels / kPixelsPerMetre; }

// Colours that a look at the picture relies on.
const char kLitBeacon[] = "#fff27a";
const char kHeldVessel[] = "#ff8c1a";
const char kVessel[] = "#3fa7ff";
const char kCrewVessel[] = "#7be0ff";
const char kAirlockOpen[] = "#49c46b";
const char kAirlockClosed[] = "#d0534f";

// Where the main door stands is the base's art; it is drawn on the hub's
// south face, three times its size so that its 5 m leaves show.
constexpr double kMainDoorZ = -72;
constexpr double kMainDoorScale = 3;

std::string F(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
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
};

Box TextBox(double x, double z, double size, const std::string& text, const char* anchor) {
  const double w = 0.6 * size * static_cast<double>(text.size());
  double x0 = x;
  if (std::string(anchor) == "end") x0 = x - w;
  if (std::string(anchor) == "middle") x0 = x - w / 2;
  return {x0, x0 + w, z - 0.25 * size, z + 0.9 * size};
}

class Svg {
 public:
  void Add(const std::string& element) { body_ += "  " + element + "\n"; }
  // Room that a placed label must keep clear of: a frame that names a thing.
  void Keep(const Box& b) { taken_.push_back(b); }
  // A label that may move up or down off its point, with a leader line back
  // to it, so that it covers no other text and no frame; placed by Place().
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
        Line(l.pointX, l.pointZ, edge, z + 0.3 * l.size,
             "stroke=\"" + l.fill + "\" stroke-width=\"1\" stroke-opacity=\"0.7\"");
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
  bool Clashes(const Box& b) const {
    for (const Box& t : taken_) {
      if (b.Overlaps(t)) return true;
    }
    return false;
  }
  std::vector<Box> taken_;
  std::vector<PendingLabel> labels_;
  std::string body_;
};

std::string Fill(const std::string& colour, const std::string& more = "") {
  return "fill=\"" + colour + "\"" + (more.empty() ? "" : " " + more);
}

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

void DrawGround(Svg& svg) {
  svg.Rect(kMinX, kMinX + kSpanX, kMaxZ, kMaxZ - kSpanZ, Fill("#161a1f"));
  svg.Circle(0, 0, 860, Fill("#232931", "stroke=\"#333c46\" stroke-width=\"4\""));
  for (const PadSite& p : kPadSites)
    svg.Line(0, 0, p.x, p.z, "stroke=\"#2f3740\" stroke-width=\"26\" stroke-linecap=\"round\"");
  svg.Circle(0, 0, 70, Fill("#34404c", "stroke=\"#56616d\" stroke-width=\"3\""));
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
  svg.Rect(-3 * leaf, 3 * leaf, kMainDoorZ + 9, kMainDoorZ - 9, Fill("#0e1216"));
  const char* secondStyle = "fill=\"#8f9cab\" stroke=\"#c7d1dc\" stroke-width=\"1\"";
  const char* firstStyle = "fill=\"#b7c3cf\" stroke=\"#e8eef4\" stroke-width=\"1\"";
  svg.Rect(outSecond, outSecond + leaf, kMainDoorZ + 8, kMainDoorZ + 1, secondStyle);
  svg.Rect(-outSecond, -outSecond - leaf, kMainDoorZ + 8, kMainDoorZ + 1, secondStyle);
  svg.Rect(outFirst, outFirst + leaf, kMainDoorZ - 1, kMainDoorZ - 8, firstStyle);
  svg.Rect(-outFirst, -outFirst - leaf, kMainDoorZ - 1, kMainDoorZ - 8, firstStyle);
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
  svg.Rect(s.x - 34, s.x + 34, s.z + 34, s.z - 34,
           Fill("#0e1216", "stroke=\"#5b6672\" stroke-width=\"2\""));
  svg.Circle(s.x, s.z, 26, Fill(LiftColour(pad.lift), "stroke=\"#2b3138\" stroke-width=\"2\""));
  double shift = 30 * std::min(1.0, std::max(0.0, pad.hatch));
  const char* leafStyle =
      "fill=\"#7d8a97\" fill-opacity=\"0.92\" stroke=\"#b0bcc8\" stroke-width=\"1.5\"";
  svg.Rect(s.x - 32, s.x + 32, s.z + shift, s.z + 32 + shift, leafStyle);
  svg.Rect(s.x - 32, s.x + 32, s.z - shift, s.z - 32 - shift, leafStyle);
  double turn = s.doorAngleDeg * std::min(1.0, std::max(0.0, pad.doors));
  const char* doorStyle = "stroke=\"#e0a83a\" stroke-width=\"7\" stroke-linecap=\"round\"";
  std::string pivot = F(s.pivotX) + " " + F(Y(s.pivotZ));
  for (int leaf = 0; leaf < 2; ++leaf) {
    double reach = leaf == 0 ? -42 : 42, angle = leaf == 0 ? turn : -turn;
    svg.Add("<line x1=\"" + F(s.pivotX) + "\" y1=\"" + F(Y(s.pivotZ)) + "\" x2=\"" +
            F(s.pivotX + reach) + "\" y2=\"" + F(Y(s.pivotZ)) + "\" " + doorStyle +
            " transform=\"rotate(" + F(angle) + " " + pivot + ")\"/>");
  }
  if (selected) {
    svg.Rect(s.x - 46, s.x + 46, s.z + 46, s.z - 46,
             "fill=\"none\" stroke=\"#fff27a\" stroke-width=\"3\" stroke-dasharray=\"10 6\"");
    svg.Keep({s.x - 46, s.x + 46, s.z - 46, s.z + 46});
  }
  // The beacon rides on the pad's point; only the lit one glows.
  if (pad.beaconLit) {
    svg.Circle(pad.beacon.x, pad.beacon.z, 30, Fill(kLitBeacon, "fill-opacity=\"0.35\""));
    svg.Circle(pad.beacon.x, pad.beacon.z, 13, Fill(kLitBeacon));
  } else {
    svg.Circle(pad.beacon.x, pad.beacon.z, 5, Fill("#4a4f55", "stroke=\"#777\""));
  }
  double side = TextSide(i), z = s.z + side * 62;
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
             title ? (selected ? kLitBeacon : "#e6edf3") : "#aab6c2", lines[n], "middle",
             title ? "bold" : "normal");
  }
}

void DrawAirlocks(Svg& svg, const BaseView& v) {
  for (int i = 0; i < 5; ++i) {
    const AirlockSite& a = kAirlockSites[i];
    const MechanismView& door = v.mechanisms[15 + i];
    bool active = v.airlock.active == i;
    double cx = (a.box[0] + a.box[1]) / 2, cz = (a.box[4] + a.box[5]) / 2;
    std::string state = v.airlock.door == 1 ? kAirlockOpen : kAirlockClosed;
    if (active) {
      svg.Circle(cx, cz, 24, "fill=\"none\" stroke=\"#fff27a\" stroke-width=\"4\"");
      svg.Circle(cx, cz, 14, Fill(state, "stroke=\"#fff27a\" stroke-width=\"2\""));
    } else {
      svg.Circle(cx, cz, 11, Fill("#3a424b", "stroke=\"#8893a0\" stroke-width=\"2\""));
    }
    svg.Rect(a.box[0], a.box[1], a.box[4], a.box[5], Fill("none", "stroke=\"#e6edf3\""));
    std::string label = std::string(a.name) + ", door " + Trimmed(Percent(door.position)) + " open";
    std::string more;
    if (active)
      more = std::string("active; crew airlock ") + (v.airlock.door == 1 ? "open" : "closed") +
             ", " + std::to_string(v.airlock.freeSeats) +
             (v.airlock.freeSeats == 1 ? " free seat" : " free seats");
    // Airlock1 lies up and left of its pad, where the labels go left; near
    // the right edge they go left too.
    bool left = cx < kPadSites[i].x - 20 || cx > kMinX + kSpanX - 400;
    double x = left ? cx - 30 : cx + 30;
    const char* anchor = left ? "end" : "start";
    svg.Label(cx, cz, x, cz - Px(4), Px(13), active ? "#fff27a" : "#aab6c2", label, anchor,
              "normal");
    if (!more.empty()) svg.Label(cx, cz, x, cz - Px(20), Px(13), "#fff27a", more, anchor, "normal");
  }
}

bool Inside(double x, double z) {
  return x >= kMinX && x <= kMinX + kSpanX && z <= kMaxZ && z >= kMaxZ - kSpanZ;
}

void DrawVessels(Svg& svg, const BaseView& v, std::vector<std::string>* far) {
  for (const VesselView& o : v.vessels) {
    double x = o.pos.x, z = o.pos.z;
    if (!Inside(x, z)) {
      far->push_back(o.name);
      continue;
    }
    // Labels go right, but not off the picture.
    bool left = x > kMinX + kSpanX - 400;
    const char* anchor = left ? "end" : "start";
    if (o.heldOnPad) {
      svg.Circle(x, z, 16, Fill(kHeldVessel, "stroke=\"#ffffff\" stroke-width=\"3\""));
      svg.Label(x, z, x + (left ? -36 : 36), z + 6, Px(15), "#ffb366",
                o.name + ", held on pad " + std::to_string(o.heldOnPad), anchor, "bold");
    } else if (o.crew) {
      svg.Circle(x, z, 7, Fill(kCrewVessel, "stroke=\"#0b3d4d\" stroke-width=\"1.5\""));
      svg.Label(x, z, x + (left ? -12 : 12), z + 12, Px(12), "#a9ecff", o.name, anchor, "normal");
    } else {
      svg.Circle(x, z, 13, Fill(kVessel, "stroke=\"#ffffff\" stroke-width=\"2\""));
      std::string label = o.name;
      if (!o.dockedTo.empty()) label += ", docked with " + o.dockedTo;
      if (!o.parent.empty()) label += ", on " + o.parent;
      svg.Label(x, z, x + (left ? -20 : 20), z + 6, Px(15), "#9ccfff", label, anchor, "bold");
    }
  }
}

void DrawCaption(Svg& svg, const BaseView& v, const std::vector<std::string>& far) {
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
  z -= line;
  if (!far.empty()) {
    std::string list;
    for (const std::string& n : far) list += (list.empty() ? "" : ", ") + n;
    svg.Text(x, z, Px(14), "#cfd8e3", "beyond the picture: " + list);
  }
  // Legend and scale, bottom left and right.
  double lz = kMaxZ - kSpanZ + Px(20) + 6 * Px(18);
  struct Key {
    const char* colour;
    const char* text;
  } keys[] = {{kLitBeacon, "lit beacon (the selected pad's)"},
              {kHeldVessel, "vessel held on a pad"},
              {kVessel, "vessel"},
              {kCrewVessel, "crew member outside"},
              {kAirlockOpen, "active airlock, open"},
              {kAirlockClosed, "active airlock, closed"}};
  for (const Key& k : keys) {
    svg.Circle(x + Px(6), lz + Px(5), Px(6), Fill(k.colour));
    svg.Text(x + Px(18), lz, Px(13), "#cfd8e3", k.text);
    lz -= Px(18);
  }
  double sx = kMinX + kSpanX - 260, sz = kMaxZ - kSpanZ + Px(24);
  svg.Line(sx, sz, sx + 200, sz, "stroke=\"#cfd8e3\" stroke-width=\"4\"");
  svg.Text(sx + 100, sz + Px(8), Px(13), "#cfd8e3", "200 m", "middle");
  svg.Text(sx + 100, sz + Px(28), Px(13), "#cfd8e3", "x to the right, z up", "middle");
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
  std::vector<std::string> far;
  DrawVessels(svg, v, &far);
  DrawCaption(svg, v, far);
  // The labels that may move go last, clear of every fixed text and frame.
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
