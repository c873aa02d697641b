// Small vector and matrix helpers of the host's frames.
#pragma once

#include <cmath>

#include "hostapi.h"

namespace sim {

inline VECTOR3 Add(const VECTOR3& a, const VECTOR3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline VECTOR3 Sub(const VECTOR3& a, const VECTOR3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline VECTOR3 Scale(const VECTOR3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(const VECTOR3& a, const VECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline VECTOR3 Cross(const VECTOR3& a, const VECTOR3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const VECTOR3& a) { return std::sqrt(Dot(a, a)); }

inline MATRIX3 Identity() { return {1, 0, 0, 0, 1, 0, 0, 0, 1}; }

// g = R l
inline VECTOR3 Mul(const MATRIX3& m, const VECTOR3& v) {
  return {m.m11 * v.x + m.m12 * v.y + m.m13 * v.z, m.m21 * v.x + m.m22 * v.y + m.m23 * v.z,
          m.m31 * v.x + m.m32 * v.y + m.m33 * v.z};
}
// l = R^T g
inline VECTOR3 TMul(const MATRIX3& m, const VECTOR3& v) {
  return {m.m11 * v.x + m.m21 * v.y + m.m31 * v.z, m.m12 * v.x + m.m22 * v.y + m.m32 * v.z,
          m.m13 * v.x + m.m23 * v.y + m.m33 * v.z};
}
inline MATRIX3 Mul(const MATRIX3& a, const MATRIX3& b) {
  return {
      a.m11 * b.m11 + a.m12 * b.m21 + a.m13 * b.m31, a.m11 * b.m12 + a.m12 * b.m22 + a.m13 * b.m32,
      a.m11 * b.m13 + a.m12 * b.m23 + a.m13 * b.m33, a.m21 * b.m11 + a.m22 * b.m21 + a.m23 * b.m31,
      a.m21 * b.m12 + a.m22 * b.m22 + a.m23 * b.m32, a.m21 * b.m13 + a.m22 * b.m23 + a.m23 * b.m33,
      a.m31 * b.m11 + a.m32 * b.m21 + a.m33 * b.m31, a.m31 * b.m12 + a.m32 * b.m22 + a.m33 * b.m32,
      a.m31 * b.m13 + a.m32 * b.m23 + a.m33 * b.m33};
}
// The matrix whose columns are a, b, c.
inline MATRIX3 FromColumns(const VECTOR3& a, const VECTOR3& b, const VECTOR3& c) {
  return {a.x, b.x, c.x, a.y, b.y, c.y, a.z, b.z, c.z};
}
inline MATRIX3 Transpose(const MATRIX3& m) {
  return {m.m11, m.m21, m.m31, m.m12, m.m22, m.m32, m.m13, m.m23, m.m33};
}

// R = Rx(a) * Ry(b) * Rz(c), the host's orientation angles.
inline MATRIX3 RotationFromAngles(const VECTOR3& arot) {
  const double ca = std::cos(arot.x), sa = std::sin(arot.x);
  const double cb = std::cos(arot.y), sb = std::sin(arot.y);
  const double cc = std::cos(arot.z), sc = std::sin(arot.z);
  return {cb * cc,
          -cb * sc,
          sb,
          ca * sc + sa * sb * cc,
          ca * cc - sa * sb * sc,
          -sa * cb,
          sa * sc - ca * sb * cc,
          sa * cc + ca * sb * sc,
          ca * cb};
}

// The angles (a, b, c) of R. a is taken from what is left of R once b and c
// are known, so that a rotation near b = +-90 degrees, where a and c are ill
// defined apart, still comes back as the same rotation.
inline VECTOR3 AnglesFromRotation(const MATRIX3& r) {
  const double cb = std::sqrt(r.m11 * r.m11 + r.m12 * r.m12);
  const double b = std::atan2(r.m13, cb);
  const double c = std::atan2(-r.m12, r.m11);
  const MATRIX3 yz = RotationFromAngles({0.0, b, c});
  const MATRIX3 x = Mul(r, Transpose(yz));  // Rx(a)
  return {std::atan2(x.m32, x.m22), b, c};
}

// Rotation of p about the axis through ref by angle (right-hand rule).
inline VECTOR3 RotateAbout(const VECTOR3& p, const VECTOR3& ref, const VECTOR3& axis,
                           double angle) {
  const double len = Length(axis);
  if (len == 0.0) return p;
  const VECTOR3 k = Scale(axis, 1.0 / len);
  const VECTOR3 v = Sub(p, ref);
  const double c = std::cos(angle), s = std::sin(angle);
  const VECTOR3 r = Add(Add(Scale(v, c), Scale(Cross(k, v), s)), Scale(k, Dot(k, v) * (1.0 - c)));
  return Add(ref, r);
}

// An orthonormal frame (columns: forward, up, forward x up) from a direction
// and a rotation vector, tolerant of zero or parallel inputs.
inline MATRIX3 FrameOf(const VECTOR3& dir, const VECTOR3& rot) {
  VECTOR3 f = dir;
  double lf = Length(f);
  if (lf == 0.0) {
    f = {0, 0, 1};
    lf = 1.0;
  }
  f = Scale(f, 1.0 / lf);
  VECTOR3 u = Sub(rot, Scale(f, Dot(rot, f)));
  double lu = Length(u);
  if (lu < 1e-12) {
    const VECTOR3 trial = std::fabs(f.x) < 0.9 ? VECTOR3{1, 0, 0} : VECTOR3{0, 1, 0};
    u = Sub(trial, Scale(f, Dot(trial, f)));
    lu = Length(u);
  }
  u = Scale(u, 1.0 / lu);
  return FromColumns(f, u, Cross(f, u));
}

}  // namespace sim
