// What the crew tests share: a sandbox with the built modules, a base made
// the way a scenario makes one, its message line as the host shows it, and
// the exchange record read back byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "make_vessel.h"
#include "sandbox.h"
#include "world.h"

namespace crewtest {

constexpr const char* kWebAddress = "https://crew-addon.example.org";

struct Record {
  std::string name, mesh;
  int32_t age = 0, pulse = 0, parameter = 0, weight = 0, reserved = 0, ejectFlag = 0;
};

inline int32_t LittleEndian32(const std::string& bytes, size_t at) {
  uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(bytes[at + i]);
  return static_cast<int32_t>(u);
}

inline std::string TextField(const std::string& bytes, size_t at) {
  std::string field = bytes.substr(at, 40);
  return field.substr(0, field.find('\0'));
}

// Decodes a 104-byte exchange file; fails the test when the size is wrong.
inline Record ReadRecord(const Sandbox& sb, const std::string& rel) {
  std::string bytes = sb.ReadFile(rel);
  Record r;
  EXPECT_EQ(bytes.size(), 104u) << rel;
  if (bytes.size() != 104u) return r;
  r.name = TextField(bytes, 0);
  r.mesh = TextField(bytes, 40);
  r.age = LittleEndian32(bytes, 80);
  r.pulse = LittleEndian32(bytes, 84);
  r.parameter = LittleEndian32(bytes, 88);
  r.weight = LittleEndian32(bytes, 92);
  r.reserved = LittleEndian32(bytes, 96);
  r.ejectFlag = LittleEndian32(bytes, 100);
  return r;
}

// The values of the lines of h's saved block that begin with key.
inline std::vector<std::string> SavedValues(sim::World& w, OBJHANDLE h, const std::string& key) {
  std::vector<std::string> out;
  for (const std::string& line : w.SavedLines(h)) {
    const size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos || line.compare(b, key.size() + 1, key + " ") != 0) continue;
    out.push_back(line.substr(b + key.size() + 1));
  }
  return out;
}

inline void PutInt32(std::string& rec, size_t offset, int32_t value) {
  const uint32_t u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) rec[offset + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// The 104 bytes of an exchange record as a sender writes them (mesh empty).
inline std::string RecordBytes(const std::string& name, int age, int pulse, int weight) {
  std::string rec(104, '\0');
  rec.replace(0, std::min<size_t>(name.size(), 40), name.substr(0, 40));
  PutInt32(rec, 80, age);
  PutInt32(rec, 84, pulse);
  PutInt32(rec, 88, 100);
  PutInt32(rec, 92, weight);
  return rec;
}

inline VECTOR3 Sub(const VECTOR3& a, const VECTOR3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

inline void ExpectNear(const VECTOR3& actual, const VECTOR3& expected, double tol,
                       const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tol) << what << " x";
  EXPECT_NEAR(actual.y, expected.y, tol) << what << " y";
  EXPECT_NEAR(actual.z, expected.z, tol) << what << " z";
}

// A world of its own (a sandbox with the built modules) in which the tests
// make bases and visitors the way a scenario makes them, and drive the base
// by keys as the operator would.
class Scene {
 public:
  explicit Scene(SandboxOptions options = SandboxOptions()) : sb(options) {}

  // A base from a scenario block. No lines keeps the crew of the class set-up.
  OBJHANDLE MakeBase(const std::string& name, const std::vector<std::string>& lines = {}) {
    OBJHANDLE h = MakeVessel(name, "QOR", lines);
    if (h != nullptr) w.SetFocus(h);
    return h;
  }

  OBJHANDLE MakeVessel(const std::string& name, const std::string& cls,
                       const std::vector<std::string>& lines = {}) {
    return ::MakeVessel(name, cls, lines);
  }

  // Presses a key on the focus vessel and returns the message the base then
  // shows on the host's debug line.
  std::string Press(DWORD key) {
    w.KeyDown(key, nullptr);
    return Shown();
  }

  std::string Shown() {
    w.Frame(0.0);
    return w.DebugLine();
  }

  // The base's crew airlock attachment as another vessel reads it.
  sim::AttachmentView CrewAirlock(OBJHANDLE base) const {
    sim::AttachmentView a;
    EXPECT_TRUE(w.FindAttachment(base, "UMmu", &a));
    EXPECT_FALSE(a.toparent);
    return a;
  }

  std::vector<OBJHANDLE> VesselsOfClass(const std::string& cls) const {
    std::vector<OBJHANDLE> out;
    for (OBJHANDLE h : w.Vessels()) {
      if (w.ClassOf(h) == cls) out.push_back(h);
    }
    return out;
  }

  // The child-side attachment points of h, in order.
  std::vector<sim::AttachmentView> ChildPoints(OBJHANDLE h) const {
    std::vector<sim::AttachmentView> out;
    for (const sim::AttachmentView& a : w.Attachments(h)) {
      if (a.toparent) out.push_back(a);
    }
    return out;
  }

  // Velocity of h relative to base, in base's axes.
  VECTOR3 VelocityIn(OBJHANDLE h, OBJHANDLE base) const {
    VECTOR3 d = Sub(w.GlobalVel(h), w.GlobalVel(base));
    MATRIX3 r = w.Rotation(base);
    return {r.m11 * d.x + r.m21 * d.y + r.m31 * d.z, r.m12 * d.x + r.m22 * d.y + r.m32 * d.z,
            r.m13 * d.x + r.m23 * d.y + r.m33 * d.z};
  }

  Sandbox sb;
  sim::World& w = sim::World::Get();
};

// Roll, pitch and yaw of a turned base, so that "the base's axes" differ from
// the global ones in the tests.
inline MATRIX3 TurnedBase() {
  const double a = 0.3, b = -0.7, c = 1.1;
  MATRIX3 rx = _M(1, 0, 0, 0, std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a));
  MATRIX3 ry = _M(std::cos(b), 0, std::sin(b), 0, 1, 0, -std::sin(b), 0, std::cos(b));
  MATRIX3 rz = _M(std::cos(c), -std::sin(c), 0, std::sin(c), std::cos(c), 0, 0, 0, 1);
  auto mul = [](const MATRIX3& p, const MATRIX3& q) {
    return _M(p.m11 * q.m11 + p.m12 * q.m21 + p.m13 * q.m31,
              p.m11 * q.m12 + p.m12 * q.m22 + p.m13 * q.m32,
              p.m11 * q.m13 + p.m12 * q.m23 + p.m13 * q.m33,
              p.m21 * q.m11 + p.m22 * q.m21 + p.m23 * q.m31,
              p.m21 * q.m12 + p.m22 * q.m22 + p.m23 * q.m32,
              p.m21 * q.m13 + p.m22 * q.m23 + p.m23 * q.m33,
              p.m31 * q.m11 + p.m32 * q.m21 + p.m33 * q.m31,
              p.m31 * q.m12 + p.m32 * q.m22 + p.m33 * q.m32,
              p.m31 * q.m13 + p.m32 * q.m23 + p.m33 * q.m33);
  };
  return mul(mul(rx, ry), rz);
}

// Column k of R^T S: axis k of vessel S seen in the frame of R.
inline VECTOR3 AxisIn(const MATRIX3& r, const MATRIX3& s, int k) {
  VECTOR3 col = k == 0   ? VECTOR3{s.m11, s.m21, s.m31}
                : k == 1 ? VECTOR3{s.m12, s.m22, s.m32}
                         : VECTOR3{s.m13, s.m23, s.m33};
  return {r.m11 * col.x + r.m21 * col.y + r.m31 * col.z,
          r.m12 * col.x + r.m22 * col.y + r.m32 * col.z,
          r.m13 * col.x + r.m23 * col.y + r.m33 * col.z};
}

// Runs body in a fresh process of this test binary. For the tests that use
// up a module-wide table, so that later tests of the same run still find it
// free; the child's failures are reported and make its exit code non-zero.
template <class Body>
void InFreshProcess(Body body) {
  // QOR_TEST_IN_PROCESS=1 runs it here instead, to see its failures (the
  // death test keeps a child's output to itself); for one test at a time.
  if (std::getenv("QOR_TEST_IN_PROCESS") != nullptr) {
    body();
    return;
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        body();
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Messages of the base that the crew tests look for.
inline std::string MiscError() {
  return std::string("Misc error with UMMU See ") + kWebAddress + " to install it again";
}
inline std::string Souls(int n, const std::string& base) {
  return std::to_string(n) + " souls aboard ship " + base + ", " + std::to_string(99 - n) +
         " seats available";
}

}  // namespace crewtest
