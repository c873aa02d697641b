// Every size, alignment, field offset and callback slot of what crosses
// between host and module, as the compiler lays it out for the header set it
// is given (host/api, or a host SDK through realhost/sdk). layout_check.sh
// compiles it once against each and compares the two tables: it reads each
// entry from the assembly, a label and its value.
#include <cstddef>

// The components are classes with a virtual Type(): their offsets are the
// ABI's to fix, and fixed they must be the same.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Winvalid-offsetof"
#else
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif

#include "hostapi.h"

#define QOR_SIZE(T)                                          \
  extern "C" const unsigned qor_layout_size_##T = sizeof(T); \
  extern "C" const unsigned qor_layout_align_##T = alignof(T);
#define QOR_FIELD(T, f) extern "C" const unsigned qor_layout_at_##T##_##f = offsetof(T, f);
// A pointer to a virtual function names the Microsoft ABI's call thunk, whose
// name holds the function's offset in the table.
#define QOR_SLOT(f) extern "C" const decltype(&VESSEL2::f) qor_slot_##f = &VESSEL2::f;

QOR_SIZE(VECTOR3)
QOR_FIELD(VECTOR3, x)
QOR_FIELD(VECTOR3, y)
QOR_FIELD(VECTOR3, z)
QOR_FIELD(VECTOR3, data)

QOR_SIZE(MATRIX3)
QOR_FIELD(MATRIX3, m11)
QOR_FIELD(MATRIX3, m12)
QOR_FIELD(MATRIX3, m13)
QOR_FIELD(MATRIX3, m21)
QOR_FIELD(MATRIX3, m22)
QOR_FIELD(MATRIX3, m23)
QOR_FIELD(MATRIX3, m31)
QOR_FIELD(MATRIX3, m32)
QOR_FIELD(MATRIX3, m33)
QOR_FIELD(MATRIX3, data)

QOR_SIZE(VESSELSTATUS)
QOR_FIELD(VESSELSTATUS, rpos)
QOR_FIELD(VESSELSTATUS, rvel)
QOR_FIELD(VESSELSTATUS, vrot)
QOR_FIELD(VESSELSTATUS, arot)
QOR_FIELD(VESSELSTATUS, fuel)
QOR_FIELD(VESSELSTATUS, eng_main)
QOR_FIELD(VESSELSTATUS, eng_hovr)
QOR_FIELD(VESSELSTATUS, rbody)
QOR_FIELD(VESSELSTATUS, base)
QOR_FIELD(VESSELSTATUS, port)
QOR_FIELD(VESSELSTATUS, status)
QOR_FIELD(VESSELSTATUS, vdata)
QOR_FIELD(VESSELSTATUS, fdata)
QOR_FIELD(VESSELSTATUS, flag)

QOR_SIZE(BEACONLIGHTSPEC)
QOR_FIELD(BEACONLIGHTSPEC, shape)
QOR_FIELD(BEACONLIGHTSPEC, pos)
QOR_FIELD(BEACONLIGHTSPEC, col)
QOR_FIELD(BEACONLIGHTSPEC, size)
QOR_FIELD(BEACONLIGHTSPEC, falloff)
QOR_FIELD(BEACONLIGHTSPEC, period)
QOR_FIELD(BEACONLIGHTSPEC, duration)
QOR_FIELD(BEACONLIGHTSPEC, tofs)
QOR_FIELD(BEACONLIGHTSPEC, active)

QOR_SIZE(HUDPAINTSPEC)
QOR_FIELD(HUDPAINTSPEC, W)
QOR_FIELD(HUDPAINTSPEC, H)
QOR_FIELD(HUDPAINTSPEC, CX)
QOR_FIELD(HUDPAINTSPEC, CY)
QOR_FIELD(HUDPAINTSPEC, Scale)
QOR_FIELD(HUDPAINTSPEC, Markersize)

QOR_SIZE(MGROUP_TRANSFORM)
QOR_FIELD(MGROUP_TRANSFORM, mesh)
QOR_FIELD(MGROUP_TRANSFORM, grp)
QOR_FIELD(MGROUP_TRANSFORM, ngrp)
QOR_SIZE(MGROUP_ROTATE)
QOR_FIELD(MGROUP_ROTATE, ref)
QOR_FIELD(MGROUP_ROTATE, axis)
QOR_FIELD(MGROUP_ROTATE, angle)
QOR_SIZE(MGROUP_TRANSLATE)
QOR_FIELD(MGROUP_TRANSLATE, shift)

QOR_SIZE(VESSEL)
QOR_SIZE(VESSEL2)

QOR_SLOT(clbkSetClassCaps)
QOR_SLOT(clbkSaveState)
QOR_SLOT(clbkLoadStateEx)
QOR_SLOT(clbkSetStateEx)
QOR_SLOT(clbkPostCreation)
QOR_SLOT(clbkFocusChanged)
QOR_SLOT(clbkPreStep)
QOR_SLOT(clbkPostStep)
QOR_SLOT(clbkPlaybackEvent)
QOR_SLOT(clbkVisualCreated)
QOR_SLOT(clbkVisualDestroyed)
QOR_SLOT(clbkDrawHUD)
QOR_SLOT(clbkRCSMode)
QOR_SLOT(clbkADCtrlMode)
QOR_SLOT(clbkHUDMode)
QOR_SLOT(clbkMFDMode)
QOR_SLOT(clbkNavMode)
QOR_SLOT(clbkDockEvent)
QOR_SLOT(clbkAnimate)
QOR_SLOT(clbkConsumeDirectKey)
QOR_SLOT(clbkConsumeBufferedKey)
QOR_SLOT(clbkLoadGenericCockpit)
QOR_SLOT(clbkLoadPanel)
QOR_SLOT(clbkPanelMouseEvent)
QOR_SLOT(clbkPanelRedrawEvent)
QOR_SLOT(clbkLoadVC)
QOR_SLOT(clbkVCMouseEvent)
QOR_SLOT(clbkVCRedrawEvent)
