// The host reaches a module's callbacks as the real host does: through the
// vtable of the VESSEL2 object, by slot number, never through a class of
// its own. The slots are those of VESSEL2 in the host's SDK.
#pragma once

#include "hostapi.h"

#if defined(_M_IX86)
#define PROBE_THISCALL __thiscall
#else
#define PROBE_THISCALL
#endif

enum Slot : int {
  kSetClassCaps,
  kSaveState,
  kLoadStateEx,
  kSetStateEx,
  kPostCreation,
  kFocusChanged,
  kPreStep,
  kPostStep,
  kPlaybackEvent,
  kVisualCreated,
  kVisualDestroyed,
  kDrawHUD,
  kRCSMode,
  kADCtrlMode,
  kHUDMode,
  kMFDMode,
  kNavMode,
  kDockEvent,
  kAnimate,
  kConsumeDirectKey,
  kConsumeBufferedKey,
  kLoadGenericCockpit,
  kLoadPanel,
  kPanelMouseEvent,
  kPanelRedrawEvent,
  kLoadVC,
  kVCMouseEvent,
  kVCRedrawEvent,
  kSlotCount
};

// In a VESSEL2 the VESSEL part follows the vtable pointer.
inline void* CallbackObject(VESSEL* v) {
  return v == nullptr ? nullptr : reinterpret_cast<char*>(v) - sizeof(void*);
}

inline void* SlotEntry(void* object, int slot) { return (*static_cast<void***>(object))[slot]; }

template <typename R, typename... Args>
R CallSlot(void* object, int slot, Args... args) {
  typedef R(PROBE_THISCALL * Callback)(void*, Args...);
  return reinterpret_cast<Callback>(SlotEntry(object, slot))(object, args...);
}
