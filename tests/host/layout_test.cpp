// The host interface has the host's own layout: the real host calls a
// module's callbacks through fixed slots of the table that heads a VESSEL2,
// finds its VESSEL part right after that table, asks an animation component
// its Type() through slot 0, and passes vectors and matrices as unions. A
// callback one slot off, or a VESSEL with a table of its own, would make the
// real host call the wrong function.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "hostapi.h"

namespace {

// The slot of a virtual function, from the pointer to it: in the ABI of the
// compilers here such a pointer holds 1 + the slot's byte offset.
template <class F>
long SlotOf(F f) {
  static_assert(sizeof(F) >= sizeof(uintptr_t), "a member function pointer holds an address");
  uintptr_t raw = 0;
  std::memcpy(&raw, &f, sizeof raw);
  if ((raw & 1) == 0) return -1;  // not a virtual function
  return static_cast<long>((raw - 1) / sizeof(void*));
}

TEST(HostLayout, VesselHasNoTableAndSitsAfterTheCallbacksOfAVessel2) {
  static_assert(!std::is_polymorphic<VESSEL>::value, "VESSEL has no virtual functions");
  static_assert(std::is_polymorphic<VESSEL2>::value, "VESSEL2 holds the callbacks");
  // A pointer to the host's record and two shorts, as the host lays it out.
  EXPECT_EQ(sizeof(VESSEL), (sizeof(void*) + 2 * sizeof(short) + alignof(void*) - 1) /
                                alignof(void*) * alignof(void*));
  alignas(VESSEL2) unsigned char storage[sizeof(VESSEL2)] = {};
  VESSEL2* v2 = reinterpret_cast<VESSEL2*>(storage);
  VESSEL* v = v2;  // no object needed: the conversion is the layout's
  EXPECT_EQ(reinterpret_cast<unsigned char*>(v) - storage, static_cast<long>(sizeof(void*)));
  EXPECT_EQ(sizeof(VESSEL2), sizeof(void*) + sizeof(VESSEL));
}

TEST(HostLayout, CallbacksSitInTheHostsSlots) {
  const struct {
    const char* name;
    long slot;
    long got;
  } slots[] = {
      {"clbkSetClassCaps", 0, SlotOf(&VESSEL2::clbkSetClassCaps)},
      {"clbkSaveState", 1, SlotOf(&VESSEL2::clbkSaveState)},
      {"clbkLoadStateEx", 2, SlotOf(&VESSEL2::clbkLoadStateEx)},
      {"clbkSetStateEx", 3, SlotOf(&VESSEL2::clbkSetStateEx)},
      {"clbkPostCreation", 4, SlotOf(&VESSEL2::clbkPostCreation)},
      {"clbkFocusChanged", 5, SlotOf(&VESSEL2::clbkFocusChanged)},
      {"clbkPreStep", 6, SlotOf(&VESSEL2::clbkPreStep)},
      {"clbkPostStep", 7, SlotOf(&VESSEL2::clbkPostStep)},
      {"clbkPlaybackEvent", 8, SlotOf(&VESSEL2::clbkPlaybackEvent)},
      {"clbkVisualCreated", 9, SlotOf(&VESSEL2::clbkVisualCreated)},
      {"clbkVisualDestroyed", 10, SlotOf(&VESSEL2::clbkVisualDestroyed)},
      {"clbkDrawHUD", 11, SlotOf(&VESSEL2::clbkDrawHUD)},
      {"clbkRCSMode", 12, SlotOf(&VESSEL2::clbkRCSMode)},
      {"clbkADCtrlMode", 13, SlotOf(&VESSEL2::clbkADCtrlMode)},
      {"clbkHUDMode", 14, SlotOf(&VESSEL2::clbkHUDMode)},
      {"clbkMFDMode", 15, SlotOf(&VESSEL2::clbkMFDMode)},
      {"clbkNavMode", 16, SlotOf(&VESSEL2::clbkNavMode)},
      {"clbkDockEvent", 17, SlotOf(&VESSEL2::clbkDockEvent)},
      {"clbkAnimate", 18, SlotOf(&VESSEL2::clbkAnimate)},
      {"clbkConsumeDirectKey", 19, SlotOf(&VESSEL2::clbkConsumeDirectKey)},
      {"clbkConsumeBufferedKey", 20, SlotOf(&VESSEL2::clbkConsumeBufferedKey)},
      {"clbkLoadGenericCockpit", 21, SlotOf(&VESSEL2::clbkLoadGenericCockpit)},
      {"clbkLoadPanel", 22, SlotOf(&VESSEL2::clbkLoadPanel)},
      {"clbkPanelMouseEvent", 23, SlotOf(&VESSEL2::clbkPanelMouseEvent)},
      {"clbkPanelRedrawEvent", 24, SlotOf(&VESSEL2::clbkPanelRedrawEvent)},
      {"clbkLoadVC", 25, SlotOf(&VESSEL2::clbkLoadVC)},
      {"clbkVCMouseEvent", 26, SlotOf(&VESSEL2::clbkVCMouseEvent)},
      {"clbkVCRedrawEvent", 27, SlotOf(&VESSEL2::clbkVCRedrawEvent)},
  };
  for (const auto& s : slots) EXPECT_EQ(s.got, s.slot) << s.name;
}

TEST(HostLayout, AnimationComponentsAnswerTheirTypeThroughTheFirstSlot) {
  static_assert(std::is_polymorphic<MGROUP_TRANSFORM>::value, "components have a Type()");
  EXPECT_EQ(SlotOf(&MGROUP_TRANSFORM::Type), 0);
  EXPECT_EQ(SlotOf(&MGROUP_ROTATE::Type), 0);
  EXPECT_EQ(SlotOf(&MGROUP_TRANSLATE::Type), 0);
  MGROUP_TRANSLATE t(0, nullptr, 0, _V(1, 2, 3));
  const MGROUP_TRANSFORM& base = t;
  EXPECT_EQ(base.Type(), MGROUP_TRANSFORM::TRANSLATE);
}

TEST(HostLayout, VectorsAndMatricesAreUnionsOfTheirNumbers) {
  static_assert(std::is_union<VECTOR3>::value && std::is_union<MATRIX3>::value, "unions");
  static_assert(sizeof(VECTOR3) == 3 * sizeof(double) && sizeof(MATRIX3) == 9 * sizeof(double),
                "plain numbers");
  const VECTOR3 v = _V(1, 2, 3);
  EXPECT_EQ(v.data[0], v.x);
  EXPECT_EQ(v.data[2], 3.0);
  const MATRIX3 m = _M(1, 2, 3, 4, 5, 6, 7, 8, 9);
  EXPECT_EQ(m.data[5], m.m23);  // row by row
  EXPECT_EQ(m.data[7], 8.0);
}

}  // namespace
