// The base's anatomy, written once: where its pads, doors, cameras and crew
// airlocks are, which animation moves which part, its keys, and the names
// of the crew add-on's protocol. The module's parts build from it and qorsim
// draws and names the base from it. Data only: no host interface, so that
// any program may read it.
#pragma once

namespace qor::layout {

struct Point {
  double x, y, z;
};

// ---------------------------------------------------------------- pads

constexpr int kPadCount = 5;

// The pads' surface, lifts down, in the base frame.
constexpr double kPadBaseHeight = -21.143;
// How far a lift raises its pad (and what it holds). Lift 3's animation
// travels half a millimetre further; its pad point does not.
constexpr double kLiftTravel = 17.281;
constexpr double kLift3AnimationTravel = 17.2815;

struct PadSite {
  const char* attachmentId;  // the parent-side attachment "1" to "5"
  double x, z;               // the pad point; y follows the lift
  double createdAtX;         // where class set-up creates the attachment
  Point doorPivot;           // both door leaves turn about it
  double doorAngle;          // degrees the first leaf turns; the second turns back as far
};

// Pad 2's attachment is created 1.98 m off its pad; the first frame puts it
// onto the pad point. Pad 1's doors turn about a point beside the pad.
constexpr PadSite kPads[kPadCount] = {
    {"1", -11.08, 578.06, -11.08, {-11.139, 0, 578.091}, -30},
    {"2", -683.81, 69.81, -681.83, {-683.81, 0, 69.81}, 30},
    {"3", -678.7, -280.51, -678.7, {-678.7, 0, -280.51}, 45},
    {"4", 157.03, -619.5, 157.03, {157.03, 0, -619.5}, -45},
    {"5", 781.51, 28.08, 781.51, {781.51, 0, 28.08}, -45},
};

// How far each pad hatch leaf slides along z, each its own way.
constexpr double kHatchSlide = 30;

// ---------------------------------------------------------------- cameras

constexpr int kCameraViewCount = 8;

struct CameraView {
  const char* name;  // as the HUD draws it, trailing space included
  Point offset;
  Point direction;
};

// Views 1 to 5 stand over pads 1 to 5; view 6 over a pad site without a pad.
constexpr CameraView kCameraViews[kCameraViewCount] = {
    {"External ", {15, 150, 42}, {0, 0, 1}},       {"Pad#1 ", {-11.08, -12, 578.06}, {0, 0, 1}},
    {"Pad#2 ", {-683.81, -12, 69.81}, {1, 0, 0}},  {"Pad#3", {-678.7, -12, -280.51}, {1, 0, 0}},
    {"Pad#4 ", {157.03, -12, -619.5}, {-1, 0, 0}}, {"Pad#5 ", {781.51, -12, 28.08}, {-1, 0, 0}},
    {"Pad#6", {-15, -12, 845}, {1, 0, 0}},         {"Cargo Bay ", {-10, -15, 727}, {0, 0, 1}},
};

// ---------------------------------------------------------------- crew airlocks

constexpr int kAirlockCount = 5;

struct Airlock {
  const char* name;
  double box[6];  // xmin, xmax, ymin, ymax, zmin, zmax, base frame
  Point evaPosition;
  Point evaRotation;
};

constexpr Airlock kAirlocks[kAirlockCount] = {
    {"Airlock1", {-76, -71, -23, 2, 617, 624}, {-73.89719, -19.971, 620.3109}, {0, 3.0, 0}},
    {"Airlock2", {-692, -675, -23, 2, 130, 160}, {-683.8657, -19.971, 145.6911}, {0, 0, 0}},
    {"Airlock3", {-687, -671, -23, 2, -360, -350}, {-678.3786, -19.971, -356.2914}, {0, 3.0, 0}},
    {"Airlock4", {149, 166, -23, 2, -700, -690}, {156.7226, -19.971, -694.5609}, {0, 3.0, 0}},
    {"Airlock5", {772, 788, -23, 2, -55, -40}, {781.4486, -19.971, -47.12168}, {0, 3.0, 0}},
};

// ---------------------------------------------------------------- animations

// The host numbers a vessel's animations from 1 in the order it creates
// them; the base creates them in this order.
constexpr int kAnimationCount = 33;
constexpr int PadLiftAnimation(int pad) { return 1 + pad; }               // pad 0..4
constexpr int PadDoorsAnimation(int pad) { return 6 + 2 * pad; }          // first leaf; +1 second
constexpr int PadHatchAnimation(int pad) { return 16 + 2 * pad; }         // +z leaf; +1 -z leaf
constexpr int AirlockDoorAnimation(int airlock) { return 26 + airlock; }  // airlock 0..4
constexpr int kMainDoorRightAnimation = 31;
constexpr int kMainDoorRightFirstStageAnimation = 32;
constexpr int kMainDoorLeftAnimation = 33;

// ---------------------------------------------------------------- keys

// The host's key codes of the base's seventeen keys.
enum Key : unsigned {
  kKeyEscape = 0x01,
  kKey1 = 0x02,
  kKey2 = 0x03,
  kKey9 = 0x0A,
  kKey0 = 0x0B,
  kKeyW = 0x11,
  kKeyE = 0x12,
  kKeyO = 0x18,
  kKeyA = 0x1E,
  kKeyS = 0x1F,
  kKeyD = 0x20,
  kKeyG = 0x22,
  kKeyJ = 0x24,
  kKeyK = 0x25,
  kKeyC = 0x2E,
  kKeyV = 0x2F,
  kKeyN = 0x31,
};

// ---------------------------------------------------------------- crew protocol

// The class of the crew add-on's vessels, and the id of a crew airlock's
// attachment.
constexpr char kCrewClass[] = "UMmu";
constexpr int kCrewClassLength = 4;
constexpr char kCrewAirlockId[] = "UMmu";
// A crew vessel's name begins "UMmu_" when it walks out, "UMmuT" when it
// carries a member across to the receiver named after it.
constexpr char kWalkerPrefix[] = "UMmu_";
constexpr char kTransferPrefix[] = "UMmuT";
constexpr int kCrewPrefixLength = 5;
// The keys of the base's scenario lines: one crew line per member aboard,
// and one for a transfer sent and not yet taken in.
constexpr char kCrewLineKey[] = "UMMUCREW";
constexpr int kCrewLineKeyLength = 8;
constexpr char kTransferLineKey[] = "UMMUTRANSFER";
constexpr int kTransferLineKeyLength = 12;
// The exchange files, in the host's folder style.
constexpr char kEvaFile[] = "config\\UMmutmp.cfg";
constexpr char kTransferFile[] = "config\\UMmutmpT.cfg";
// How often the base looks for crew vessels in its airlock and at a waiting
// transfer, in seconds of simulated time.
constexpr double kCrewScanInterval = 0.25;
// What the operator reads when the crew add-on fails in a way nobody named.
constexpr char kMiscErrorFormat[] = "Misc error with UMMU See %s to install it again";

}  // namespace qor::layout
