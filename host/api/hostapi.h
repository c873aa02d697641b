// The host's module interface: the types and calls a vessel module is built
// against, under the host's own names. The host implements every call here;
// a module only declares the entry points at the end.
#pragma once

#include <cstddef>

#include "win32.h"

#if defined(_WIN32)
#if defined(HOST_BUILD)
#define OAPIFUNC __declspec(dllexport)
#else
#define OAPIFUNC __declspec(dllimport)
#endif
#define DLLCLBK extern "C" __declspec(dllexport)
#else
#define OAPIFUNC __attribute__((visibility("default")))
#define DLLCLBK extern "C" __attribute__((visibility("default")))
#endif

// ---------------------------------------------------------------- types

typedef void* OBJHANDLE;
typedef void* ATTACHMENTHANDLE;
typedef void* DOCKHANDLE;
typedef void* MESHHANDLE;
typedef void* FILEHANDLE;
typedef void* VISHANDLE;
typedef void* ANIMATIONCOMPONENT_HANDLE;
typedef void* SURFHANDLE;

// Two handles the host returns: plain in the 2016 host (32-bit), const in the
// SDK's headers, from which every 64-bit host is built. The Microsoft ABI
// writes the difference into the imported name. GNU compilers warn of a const
// on a returned pointer, which changes nothing for them.
#if defined(_WIN64)
#define QOR_RETURNED_HANDLE const
#else
#define QOR_RETURNED_HANDLE
#endif
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"
#endif

// The named members of the host's vector and matrix types sit in an unnamed
// struct inside the union, as the host declares them; GNU compilers call that
// an extension.
#if defined(__GNUC__)
#define QOR_HOST_NAMED_MEMBERS __extension__
#else
#define QOR_HOST_NAMED_MEMBERS
#endif

typedef union {
  double data[3];
  QOR_HOST_NAMED_MEMBERS struct { double x, y, z; };
} VECTOR3;

inline VECTOR3 _V(double x, double y, double z) {
  VECTOR3 v = {{x, y, z}};
  return v;
}

// Row-major 3x3 matrix; a rotation matrix R maps local to global: g = R l.
typedef union {
  double data[9];
  QOR_HOST_NAMED_MEMBERS struct { double m11, m12, m13, m21, m22, m23, m31, m32, m33; };
} MATRIX3;

inline MATRIX3 _M(double m11, double m12, double m13, double m21, double m22, double m23,
                  double m31, double m32, double m33) {
  MATRIX3 m = {{m11, m12, m13, m21, m22, m23, m31, m32, m33}};
  return m;
}

// A vessel's state relative to its reference body.
//   rpos, rvel: position and velocity relative to the body, global axes
//   vrot: angular velocity in the vessel frame (rad/s)
//   arot: orientation as angles (a, b, c): R = Rx(a) * Ry(b) * Rz(c), where
//         Rx(a) = [1,0,0; 0,cos a,-sin a; 0,sin a,cos a] and so on
//   status: 0 free flight, 1 landed
struct VESSELSTATUS {
  VECTOR3 rpos;
  VECTOR3 rvel;
  VECTOR3 vrot;
  VECTOR3 arot;
  double fuel;
  double eng_main;
  double eng_hovr;
  OBJHANDLE rbody;
  OBJHANDLE base;
  int port;
  int status;
  VECTOR3 vdata[10];
  double fdata[10];
  DWORD flag[10];
};

#define BEACONSHAPE_COMPACT 0
#define BEACONSHAPE_DIFFUSE 1
#define BEACONSHAPE_STAR 2

// The host keeps a pointer to the record and reads pos, col and active
// through it for as long as the beacon is registered.
struct BEACONLIGHTSPEC {
  DWORD shape;
  VECTOR3* pos;
  VECTOR3* col;
  double size;
  double falloff;
  double period;
  double duration;
  double tofs;
  bool active;
};

// Animation components. The host keeps a pointer to each component for as
// long as the animation exists, and asks it its Type(); it never destroys one.
class MGROUP_TRANSFORM {
 public:
  MGROUP_TRANSFORM() : mesh(0), grp(nullptr), ngrp(0) {}
  MGROUP_TRANSFORM(UINT mesh_, UINT* grp_, UINT ngrp_) : mesh(mesh_), grp(grp_), ngrp(ngrp_) {}
  enum TYPE { NULLTRANSFORM, ROTATE, TRANSLATE, SCALE };
  virtual TYPE Type() const { return NULLTRANSFORM; }
  UINT mesh;
  UINT* grp;
  UINT ngrp;
};

class MGROUP_ROTATE : public MGROUP_TRANSFORM {
 public:
  MGROUP_ROTATE(UINT mesh_, UINT* grp_, UINT ngrp_, const VECTOR3& ref_, const VECTOR3& axis_,
                float angle_)
      : MGROUP_TRANSFORM(mesh_, grp_, ngrp_), ref(ref_), axis(axis_), angle(angle_) {}
  TYPE Type() const { return ROTATE; }
  VECTOR3 ref;
  VECTOR3 axis;
  float angle;  // radians
};

class MGROUP_TRANSLATE : public MGROUP_TRANSFORM {
 public:
  MGROUP_TRANSLATE(UINT mesh_, UINT* grp_, UINT ngrp_, const VECTOR3& shift_)
      : MGROUP_TRANSFORM(mesh_, grp_, ngrp_), shift(shift_) {}
  TYPE Type() const { return TRANSLATE; }
  VECTOR3 shift;
};

struct HUDPAINTSPEC {
  int W, H;
  int CX, CY;
  double Scale;
  int Markersize;
};

// DirectInput scan codes of the keys the host passes to clbkConsumeBufferedKey.
#define OAPI_KEY_ESCAPE 0x01
#define OAPI_KEY_1 0x02
#define OAPI_KEY_2 0x03
#define OAPI_KEY_3 0x04
#define OAPI_KEY_4 0x05
#define OAPI_KEY_5 0x06
#define OAPI_KEY_6 0x07
#define OAPI_KEY_7 0x08
#define OAPI_KEY_8 0x09
#define OAPI_KEY_9 0x0A
#define OAPI_KEY_0 0x0B
#define OAPI_KEY_Q 0x10
#define OAPI_KEY_W 0x11
#define OAPI_KEY_E 0x12
#define OAPI_KEY_R 0x13
#define OAPI_KEY_T 0x14
#define OAPI_KEY_Y 0x15
#define OAPI_KEY_U 0x16
#define OAPI_KEY_I 0x17
#define OAPI_KEY_O 0x18
#define OAPI_KEY_P 0x19
#define OAPI_KEY_A 0x1E
#define OAPI_KEY_S 0x1F
#define OAPI_KEY_D 0x20
#define OAPI_KEY_F 0x21
#define OAPI_KEY_G 0x22
#define OAPI_KEY_H 0x23
#define OAPI_KEY_J 0x24
#define OAPI_KEY_K 0x25
#define OAPI_KEY_L 0x26
#define OAPI_KEY_Z 0x2C
#define OAPI_KEY_X 0x2D
#define OAPI_KEY_C 0x2E
#define OAPI_KEY_V 0x2F
#define OAPI_KEY_B 0x30
#define OAPI_KEY_N 0x31
#define OAPI_KEY_M 0x32
#define OAPI_KEY_LSHIFT 0x2A
#define OAPI_KEY_RSHIFT 0x36
#define OAPI_KEY_LCONTROL 0x1D
#define OAPI_KEY_RCONTROL 0x9D
#define OAPI_KEY_LALT 0x38
#define OAPI_KEY_RALT 0xB8

// ---------------------------------------------------------------- vessels

// The host's own record of a vessel, which the interface points at.
class Vessel;

// The host's interface to one vessel. A module derives its class from
// VESSEL2 and returns it from ovcInit as a VESSEL*; the host reaches the
// callbacks through it as a VESSEL2. VESSEL has no virtual functions: in a
// VESSEL2 its part comes after the table of callbacks. Every method acts on
// the vessel the object was made for.
class OAPIFUNC VESSEL {
 public:
  VESSEL(OBJHANDLE hVessel, int fmodel = 1);
  // Which interface the object is: 0 a VESSEL, 1 a VESSEL2.
  inline int Version() const { return version; }

  // class set-up
  void SetSize(double size) const;
  void SetEmptyMass(double m) const;
  double GetEmptyMass() const;
  void SetCW(double cw_z_pos, double cw_z_neg, double cw_x, double cw_y) const;
  void SetWingAspect(double aspect) const;
  void SetWingEffectiveness(double eff) const;
  void SetCrossSections(const VECTOR3& cs) const;
  void SetRotDrag(const VECTOR3& rd) const;
  int GetFlightModel() const;
  void SetPitchMomentScale(double scale) const;
  void SetBankMomentScale(double scale) const;
  void SetPMI(const VECTOR3& pmi) const;
  void SetTrimScale(double scale) const;
  void SetCameraOffset(const VECTOR3& co) const;
  void SetCameraDefaultDirection(const VECTOR3& cd) const;
  void SetSurfaceFrictionCoeff(double mu_lng, double mu_lat) const;
  void SetTouchdownPoints(const VECTOR3& pt1, const VECTOR3& pt2, const VECTOR3& pt3) const;
  void EnableTransponder(bool enable) const;
  void AddBeacon(BEACONLIGHTSPEC* bs);
  UINT AddMesh(MESHHANDLE hMesh, const VECTOR3* ofs = nullptr) const;
  void SetMeshVisibilityMode(UINT meshidx, unsigned short mode) const;

  // animations
  UINT CreateAnimation(double initial_state) const;
  ANIMATIONCOMPONENT_HANDLE AddAnimationComponent(UINT anim, double state0, double state1,
                                                  MGROUP_TRANSFORM* trans,
                                                  ANIMATIONCOMPONENT_HANDLE parent = nullptr) const;
  bool SetAnimation(UINT anim, double state) const;

  // attachments
  ATTACHMENTHANDLE CreateAttachment(bool toparent, const VECTOR3& pos, const VECTOR3& dir,
                                    const VECTOR3& rot, const char* id, bool loose = false) const;
  DWORD AttachmentCount(bool toparent) const;
  ATTACHMENTHANDLE GetAttachmentHandle(bool toparent, DWORD i) const;
  const char* GetAttachmentId(ATTACHMENTHANDLE attachment) const;
  void GetAttachmentParams(ATTACHMENTHANDLE attachment, VECTOR3& pos, VECTOR3& dir,
                           VECTOR3& rot) const;
  void SetAttachmentParams(ATTACHMENTHANDLE attachment, const VECTOR3& pos, const VECTOR3& dir,
                           const VECTOR3& rot) const;
  OBJHANDLE GetAttachmentStatus(ATTACHMENTHANDLE attachment) const;
  bool AttachChild(OBJHANDLE child, ATTACHMENTHANDLE attachment,
                   ATTACHMENTHANDLE child_attachment) const;
  bool DetachChild(ATTACHMENTHANDLE attachment, double vel = 0.0) const;

  // docking
  UINT DockCount() const;
  DOCKHANDLE GetDockHandle(UINT n) const;
  OBJHANDLE GetDockStatus(DOCKHANDLE hDock) const;

  // own state and frames
  QOR_RETURNED_HANDLE OBJHANDLE GetHandle() const;
  char* GetName() const;
  char* GetClassNameA() const;
  void GetStatus(VESSELSTATUS& status) const;
  bool GroundContact() const;
  bool GetHorizonAirspeedVector(VECTOR3& v) const;
  void GetRotationMatrix(MATRIX3& R) const;
  void SetRotationMatrix(const MATRIX3& R) const;
  void GetAngularVel(VECTOR3& avel) const;
  void Local2Global(const VECTOR3& local, VECTOR3& global) const;
  void Global2Local(const VECTOR3& global, VECTOR3& local) const;
  void Local2Rel(const VECTOR3& local, VECTOR3& rel) const;
  void GlobalRot(const VECTOR3& rloc, VECTOR3& rglob) const;

  // scenario
  void ParseScenarioLineEx(char* line, void* status) const;
  void SaveDefaultState(FILEHANDLE scn) const;

 protected:
  Vessel* vessel;
  short flightmodel;
  short version;
};

// The callbacks a module may override. Each default is what the host does
// for a vessel that does not override it.
// The host calls them through their slots in this order.
class OAPIFUNC VESSEL2 : public VESSEL {
 public:
  VESSEL2(OBJHANDLE hVessel, int fmodel = 1);

  virtual void clbkSetClassCaps(FILEHANDLE cfg);
  virtual void clbkSaveState(FILEHANDLE scn);
  virtual void clbkLoadStateEx(FILEHANDLE scn, void* status);
  virtual void clbkSetStateEx(const void* status);
  virtual void clbkPostCreation();
  virtual void clbkFocusChanged(bool getfocus, OBJHANDLE hNewVessel, OBJHANDLE hOldVessel);
  virtual void clbkPreStep(double simt, double simdt, double mjd);
  virtual void clbkPostStep(double simt, double simdt, double mjd);
  virtual bool clbkPlaybackEvent(double simt, double event_t, const char* event_type,
                                 const char* event);
  virtual void clbkVisualCreated(VISHANDLE vis, int refcount);
  virtual void clbkVisualDestroyed(VISHANDLE vis, int refcount);
  virtual void clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, HDC hDC);
  virtual void clbkRCSMode(int mode);
  virtual void clbkADCtrlMode(DWORD mode);
  virtual void clbkHUDMode(int mode);
  virtual void clbkMFDMode(int mfd, int mode);
  virtual void clbkNavMode(int mode, bool active);
  virtual void clbkDockEvent(int dock, OBJHANDLE mate);
  virtual void clbkAnimate(double simt);
  virtual int clbkConsumeDirectKey(char* kstate);
  virtual int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate);
  virtual bool clbkLoadGenericCockpit();
  virtual bool clbkLoadPanel(int id);
  virtual bool clbkPanelMouseEvent(int id, int event, int mx, int my);
  virtual bool clbkPanelRedrawEvent(int id, int event, SURFHANDLE surf);
  virtual bool clbkLoadVC(int id);
  virtual bool clbkVCMouseEvent(int id, int event, VECTOR3& p);
  virtual bool clbkVCRedrawEvent(int id, int event, SURFHANDLE surf);
};

// ---------------------------------------------------------------- host calls

OAPIFUNC void InitLib(HINSTANCE hModule);

OAPIFUNC DWORD oapiGetVesselCount();
OAPIFUNC OBJHANDLE oapiGetVesselByIndex(int index);
OAPIFUNC VESSEL* oapiGetVesselInterface(OBJHANDLE hVessel);
OAPIFUNC void oapiGetGlobalPos(OBJHANDLE hObj, VECTOR3* pos);
OAPIFUNC void oapiGetObjectName(OBJHANDLE hObj, char* name, int n);
OAPIFUNC OBJHANDLE oapiCreateVessel(const char* name, const char* classname,
                                    const VESSELSTATUS& status);
OAPIFUNC bool oapiDeleteVessel(OBJHANDLE hVessel, OBJHANDLE hAlternativeCameraTarget = nullptr);
OAPIFUNC double oapiGetEmptyMass(OBJHANDLE hVessel);
OAPIFUNC void oapiSetEmptyMass(OBJHANDLE hVessel, double mass);
OAPIFUNC OBJHANDLE oapiGetFocusObject();
OAPIFUNC OBJHANDLE oapiSetFocusObject(OBJHANDLE hVessel);

OAPIFUNC QOR_RETURNED_HANDLE MESHHANDLE oapiLoadMeshGlobal(const char* fname);

OAPIFUNC bool oapiReadScenario_nextline(FILEHANDLE scn, char*& line);
OAPIFUNC void oapiWriteScenario_string(FILEHANDLE scn, char* item, char* string);

OAPIFUNC char* oapiDebugString();
OAPIFUNC double oapiGetSimStep();
OAPIFUNC double oapiRand();
OAPIFUNC int Date2Int(char* date);

// ---------------------------------------------------------------- module entry points
// A vessel module exports these three under exactly these names.
DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel);
DLLCLBK void ovcExit(VESSEL* vessel);
DLLCLBK int GetModuleVersion();

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
