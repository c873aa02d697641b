// The index list's journal: every vessel entering or leaving the list raises
// its mark; while a watch is open each change is kept with the vessel's name
// and class, and the mark it entered at, which orders the list.
#include <string>
#include <vector>

#include "host_fixture.h"

namespace {

class ListJournalTest : public HostTest {
 protected:
  // "+NAME:CLASS@listed" or "-NAME:CLASS@listed", listed counted from `base`.
  static std::vector<std::string> Told(const std::vector<sim::ListChange>& changes, uint64_t base) {
    std::vector<std::string> told;
    for (const sim::ListChange& c : changes)
      told.push_back((c.entered ? "+" : "-") + c.name + ":" + c.className + "@" +
                     std::to_string(c.listed - base));
    return told;
  }
};

TEST_F(ListJournalTest, AWatchKeepsEachChangeWithTheMarkItsVesselEnteredAt) {
  const uint64_t start = world.ListMark();
  OBJHANDLE a = Make("A", "HostProbe");
  OBJHANDLE b = Make("B", "HostProbe");
  Make("C", "Visitor");
  EXPECT_EQ(world.ListMark(), start + 3);
  sim::ListWatch watch;
  EXPECT_EQ(watch.mark(), start + 3);
  OBJHANDLE d = Make("D", "HostProbe");
  // B goes before A: the changes come in the order they were made, and each
  // leave carries the mark its vessel entered at, the order of the list.
  ASSERT_TRUE(oapiDeleteVessel(b));
  ASSERT_TRUE(oapiDeleteVessel(a));
  const std::vector<sim::ListChange> changes = watch.Changes();
  EXPECT_EQ(Told(changes, start),
            (std::vector<std::string>{"+D:HostProbe@4", "-B:HostProbe@2", "-A:HostProbe@1"}));
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].vessel, d);
  EXPECT_EQ(changes[1].vessel, b);
  EXPECT_EQ(changes[2].vessel, a);
  for (size_t i = 0; i < changes.size(); ++i) EXPECT_EQ(changes[i].mark, start + 4 + i);
  EXPECT_EQ(world.ListMark(), start + 6);
  // Told by the journal though the host no longer knows them.
  EXPECT_EQ(world.NameOf(b), "");
  // What came after a mark is the tail.
  EXPECT_EQ(Told(world.ListChangesSince(start + 5), start),
            (std::vector<std::string>{"-A:HostProbe@1"}));
}

TEST_F(ListJournalTest, OnlyWhatHappensWhileAWatchIsOpenIsKept) {
  Make("A", "HostProbe");
  ASSERT_TRUE(oapiDeleteVessel(world.VesselByName("A")));
  const uint64_t start = world.ListMark();
  {
    sim::ListWatch outer;
    EXPECT_TRUE(world.ListChangesSince(0).empty()) << "kept before any watch opened";
    Make("X", "HostProbe");
    {
      sim::ListWatch inner;
      Make("Y", "HostProbe");
      EXPECT_EQ(Told(inner.Changes(), start), (std::vector<std::string>{"+Y:HostProbe@2"}));
    }
    // The inner watch closing leaves the outer one whole.
    EXPECT_EQ(Told(outer.Changes(), start),
              (std::vector<std::string>{"+X:HostProbe@1", "+Y:HostProbe@2"}));
  }
  // The last watch closed: the changes are gone, and new ones are not kept.
  Make("Z", "HostProbe");
  EXPECT_EQ(world.ListMark(), start + 3);
  sim::ListWatch later;
  EXPECT_TRUE(world.ListChangesSince(0).empty());
}

TEST_F(ListJournalTest, ClearTellsEveryVesselLeavingInTheOrderOfTheList) {
  const uint64_t start = world.ListMark();
  Make("A", "HostProbe");
  OBJHANDLE b = Make("B", "HostProbe");
  Make("C", "Visitor");
  ASSERT_TRUE(oapiDeleteVessel(b));
  sim::ListWatch watch;
  world.Clear();
  EXPECT_EQ(Told(watch.Changes(), start),
            (std::vector<std::string>{"-A:HostProbe@1", "-C:Visitor@3"}));
  EXPECT_EQ(world.ListMark(), start + 6);
  // A vessel made after the clear stands at the head of the new list.
  Make("D", "HostProbe");
  EXPECT_EQ(Told(world.ListChangesSince(start + 6), start),
            (std::vector<std::string>{"+D:HostProbe@7"}));
}

// The host makes old records over for new vessels: the journal still tells
// the vessel that left by the name and class it had.
TEST_F(ListJournalTest, ARecordMadeOverStillTellsTheVesselThatLeftIt) {
  sim::ListWatch watch;
  OBJHANDLE first = Make("First", "Visitor");
  ASSERT_TRUE(oapiDeleteVessel(first));
  // Enough destroyed records after it that the next vessel takes its record.
  for (int i = 0; i < 64; ++i) {
    OBJHANDLE h = Make("V" + std::to_string(i), "HostProbe");
    ASSERT_TRUE(oapiDeleteVessel(h));
  }
  OBJHANDLE next = Make("Next", "HostProbe");
  ASSERT_EQ(next, first) << "the host no longer makes over the oldest record";
  std::vector<std::string> told;
  for (const sim::ListChange& c : watch.Changes())
    if (c.vessel == first) told.push_back((c.entered ? "+" : "-") + c.name + ":" + c.className);
  EXPECT_EQ(told,
            (std::vector<std::string>{"+First:Visitor", "-First:Visitor", "+Next:HostProbe"}));
}

}  // namespace
