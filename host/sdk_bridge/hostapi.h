// The host interface taken from a real SDK folder instead of host/api: what
// a build with QOR_HOST_SDK=DIR compiles the module against. It brings in
// the SDK's own headers and adds only what the host exports without a
// header of the SDK declaring it.
#pragma once

#include "win32.h"

// The SDK's headers call min and max unqualified.
#include <algorithm>
using std::max;
using std::min;

// Named as friends in the SDK's headers before any declaration; GCC wants
// to have met them.
class ATMOSPHERE;
class Instrument_User;

#include <Orbitersdk.h>

// Exported by the host and used by a module's load hook and version entry.
OAPIFUNC void InitLib(HINSTANCE hModule);
OAPIFUNC int Date2Int(char* date);
