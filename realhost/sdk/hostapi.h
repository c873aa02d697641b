// The module's interface taken from a host SDK folder instead of host/api
// (realhost/sdk_check.sh): the SDK's own declarations, the two host exports
// the SDK's headers leave to its static library, and the three entry points
// a vessel module exports.
#pragma once

// <windows.h> and its min and max first: the SDK's headers rely on them.
// clang-format off
#include <cstddef>
#include "win32.h"
#include <OrbiterAPI.h>
#include <VesselAPI.h>
// clang-format on

// As the 2016 host exports them.
OAPIFUNC void InitLib(HINSTANCE hModule);
OAPIFUNC int Date2Int(char* date);

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel);
DLLCLBK void ovcExit(VESSEL* vessel);
DLLCLBK int GetModuleVersion();
